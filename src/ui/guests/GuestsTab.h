#pragma once

#include <memory>
#include <string>

#include <QObject>

class QWidget;

namespace tesselux {

class Console;
class ControlValues;
class GuestsController;
class InterfaceTexts;
class MosaicView;
struct CornerBadge;
struct UploadServiceOptions;

namespace pages {
// Admin > "Guests": the switch, address, port and event code of the phones'
// upload service, its QR code and "Print table card".
void BuildGuests(QWidget& page);
}  // namespace pages

// The widgets of Admin > "Guests" tied to the upload service: the address
// list from this machine's interfaces, the QR code and the state line, and
// the table card. The switch, port and code reach the service through the
// console's values.
class GuestsTab final : public QObject {
    Q_OBJECT

public:
    // `base` gives what the settings do not: the writer, the clock and the
    // photos' status source. `viewer` shows the QR code when asked to.
    GuestsTab(QWidget& form, Console& core, UploadServiceOptions base,
              MosaicView* viewer = nullptr);
    ~GuestsTab() override;

    GuestsController& controller() { return *controller_; }

private:
    void FillAddresses();
    void ShowState();
    void PrintCard();
    void ShowOnViewer();

    QWidget& form_;
    Console& core_;
    MosaicView* viewer_;
    std::unique_ptr<GuestsController> controller_;
};

// The QR code the viewer shows as the settings say: none unless switched on
// and the service listens at `url`.
CornerBadge GuestsQrBadge(const ControlValues& values, const InterfaceTexts& texts,
                          const std::string& url);

}  // namespace tesselux
