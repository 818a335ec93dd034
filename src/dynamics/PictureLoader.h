#pragma once

namespace tesselux {

class Console;

// Loads the current source picture of the source list as the picture the
// next mosaic is built from: its preview, the source bitmap and its mask.
class PictureLoader {
public:
    explicit PictureLoader(Console& console) : console_(console) {}

    // A picture that cannot be read leaves the previous one in place; no
    // message is shown.
    void LoadPicture();

private:
    Console& console_;
};

}  // namespace tesselux
