#pragma once

#include <QLabel>

#include "media/camera/CameraControl.h"

namespace tesselux {

// The camera tab's picture control ("CamView") as the camera's display.
class CameraView final : public CameraDisplay {
public:
    explicit CameraView(QLabel& view) : view_(view) {}

    void ShowFrame(const cv::Mat& picture) override;
    void ShowIdle(const std::string& hint) override;
    void SetAspect(int width, int height) override;
    cv::Size ViewSize() const override;

private:
    QLabel& view_;
};

// Runs `action` when the watched widget is double-clicked.
class DoubleClickFilter final : public QObject {
public:
    DoubleClickFilter(QObject* parent, std::function<void()> action)
        : QObject(parent), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> action_;
};

}  // namespace tesselux
