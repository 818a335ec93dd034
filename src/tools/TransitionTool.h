#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace tesselux {

// The whole of tesselux-transition: one frame of an effect, the list of
// effects, a contact sheet of all of them, or their timings. `arguments`
// come without the program name. Answers the exit status: 0 done, 1 the
// output could not be written, 2 bad arguments or unreadable pictures.
int RunTransitionTool(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err);

// The two pictures the sheet and the timings use when none are given:
// different in colour and shape, so movement and scaling are easy to see.
cv::Mat BuiltInPicture(int which, cv::Size size);

// Every effect in [first, last] at 25, 50 and 75 %, three small frames a
// row beside the effect's number and name, four effects across.
cv::Mat ContactSheet(const cv::Mat& from, const cv::Mat& to, int first, int last);

}  // namespace tesselux
