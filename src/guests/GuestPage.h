#pragma once

#include <string>
#include <string_view>

#include "common/PhotoStatus.h"
#include "guests/GuestTexts.h"

namespace tesselux {

// The phone page and its answers, made here whole: styles and script are
// inside the page, so a phone fetches nothing from anywhere else.

// The upload page. `askCode` adds the event code field; `answer` (with the
// status link `statusLink` when the photo was taken) is the answer of a
// send made without the page's script.
std::string UploadPage(const GuestTexts& texts, bool askCode, std::string_view answer = {},
                       std::string_view statusLink = {});

// The page of one photo's status; `cropLink` is shown as the picture of the
// tile's surroundings once it is placed.
std::string StatusPage(const GuestTexts& texts, const std::optional<PhotoStatus>& status,
                       std::string_view cropLink);

// The status sentence itself.
std::string StatusSentence(const GuestTexts& texts, const std::optional<PhotoStatus>& status);

std::string EscapeHtml(std::string_view text);
std::string EscapeJson(std::string_view text);

}  // namespace tesselux
