#pragma once

#include <memory>

#include <QObject>

class QWidget;

namespace tesselux {

class Console;
class GuestsController;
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
    // photos' status source.
    GuestsTab(QWidget& form, Console& core, UploadServiceOptions base);
    ~GuestsTab() override;

    GuestsController& controller() { return *controller_; }

private:
    void FillAddresses();
    void ShowState();
    void PrintCard();

    QWidget& form_;
    Console& core_;
    std::unique_ptr<GuestsController> controller_;
};

}  // namespace tesselux
