#pragma once

#include <QWidget>

namespace tesselux {

// The audience window. It has no controls of its own: the console moves its
// mosaic view in here to show it on a second screen, and back again.
class TForm2 final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 784;
    static constexpr int kClientHeight = 562;

    explicit TForm2(QWidget* parent = nullptr);
};

}  // namespace tesselux
