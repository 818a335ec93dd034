/*
 * Builds the Admin "Guests" page and ties its widgets to the guests' upload service. BuildGuests
 * creates every control under an object name, and GuestsTab finds them again by those names with
 * findChild; a control that is not found is skipped. The constructor makes the GuestsController
 * from the console's values and the base options. ShowState then redraws the state line, URL, QR
 * picture, viewer badge and card button whenever the controller reports a change, the language or
 * address value changes, or the page tab changes. ShowOnViewer recomputes the viewer's badge
 * through GuestsQrBadge when any QR setting changes, and PrintCard writes a PDF or PNG table card
 * for the current URL.
 */
#include "ui/guests/GuestsTab.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <filesystem>

#include "common/Dialogs.h"
#include "config/records/EventLog.h"
#include "config/settings/ControlValues.h"
#include "config/texts/InterfaceTexts.h"
#include "dynamics/console/Console.h"
#include "guests/GuestTexts.h"
#include "guests/GuestsController.h"
#include "guests/ListenAddresses.h"
#include "guests/QrCode.h"
#include "guests/TableCard.h"
#include "ui/views/MosaicView.h"
#include "ui/widgets/ControlKit.h"
#include "ui/widgets/ToggleSwitch.h"

namespace tesselux {

namespace {

// Side in pixels of the QR picture widget; ShowState paints an image of exactly this size into it.
constexpr int kQrSide = 280;
// Keys passed to InterfaceTexts::Text to fetch the page's lines in the console's language.
constexpr int kTitleKey = 452;
constexpr int kEventCodeKey = 456;
constexpr int kListeningKey = 458;
constexpr int kSwitchedOffKey = 459;
constexpr int kCannotListenKey = 460;
constexpr int kEveryInterfaceKey = 461;
constexpr int kSaveCardKey = 462;
constexpr int kPdfFilterKey = 463;
constexpr int kPngFilterKey = 464;
constexpr int kCardSavedKey = 467;
constexpr int kCardFailedKey = 468;
constexpr int kCardNeedsServiceKey = 469;

// Replaces every "%s" in a translated text with `value`, e.g. "A %s B" with "x" gives "A x B"; a
// text without "%s" comes back unchanged.
QString Filled(const std::string& text, const std::string& value) {
    return QString::fromStdString(text).replace(QLatin1String("%s"), QString::fromStdString(value));
}

}  // namespace

namespace pages {

// The settings group takes three parts of the row's width and the QR column two (stretches 3 and
// 2).
void BuildGuests(QWidget& page) {
    auto* row = kit::Row(&page, 8);
    auto* group = kit::Group(&page, "GuestsGroup", "Photos from the guests' phones");
    auto* column = kit::Column(group, 12);
    auto* onOff = kit::Row(nullptr, 0);
    onOff->addWidget(kit::Switch(group, "SWGuests", false));
    onOff->addWidget(kit::Label(group, "GuestsLbl", "Guest uploads"));
    onOff->addStretch(1);
    column->addLayout(onOff);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->addWidget(kit::Label(group, "GuestsAddressLbl", "Address"), 0, 0);
    // Starts empty; FillAddresses fills it, each item's data holding the bare address and its text
    // adding the interface.
    auto* addresses = kit::Combo(group, "GuestsAddressBox", {}, -1);
    addresses->setMinimumWidth(260);
    grid->addWidget(addresses, 0, 1);
    grid->addWidget(kit::Label(group, "GuestsPortLbl", "Port"), 1, 0);
    // The port is limited to 1024–65535 and starts at 8080.
    grid->addWidget(kit::Spin(group, "GuestsPort", 1024, 65535, 8080), 1, 1, 1, 1, Qt::AlignLeft);
    grid->addWidget(kit::Label(group, "GuestsCodeLbl", "Event code"), 2, 0);
    auto* code = new QLineEdit(group);
    code->setObjectName(QStringLiteral("GuestsCode"));
    code->setMaxLength(64);
    grid->addWidget(code, 2, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    // The code over the viewer, for the room to scan during the show.
    auto* onViewer = kit::Row(nullptr, 0);
    onViewer->addWidget(kit::Switch(group, "SWGuestsQr", false));
    onViewer->addWidget(kit::Label(group, "GuestsQrLbl", "Show the QR code on the viewer"));
    onViewer->addStretch(1);
    column->addLayout(onViewer);
    auto* placing = new QGridLayout;
    placing->setHorizontalSpacing(12);
    placing->setVerticalSpacing(8);
    placing->addWidget(kit::Label(group, "GuestsQrCornerLbl", "Corner"), 0, 0);
    // Index 0–3 in this item order, default 3 (bottom right); GuestsQrBadge casts the same index
    // to CornerBadge::Corner.
    placing->addWidget(kit::Combo(group, "GuestsQrCorner",
                                  {"Top left", "Top right", "Bottom left", "Bottom right"}, 3),
                       0, 1, Qt::AlignLeft);
    placing->addWidget(kit::Label(group, "GuestsQrSizeLbl", "Size (% of the viewer's height)"), 1,
                       0);
    // A percentage: GuestsQrBadge divides it by 100, so the default 20 becomes a height share of
    // 0.2.
    placing->addWidget(kit::Spin(group, "GuestsQrSize", 10, 40, 20), 1, 1, Qt::AlignLeft);
    placing->addWidget(kit::Check(group, "GuestsQrWithCode", "Event code under the QR code", true),
                       2, 0, 1, 2);
    placing->setColumnStretch(1, 1);
    column->addLayout(placing);

    // Empty until ShowState writes the service's state into it.
    auto* state = kit::Label(group, "GuestsStateLbl", QString());
    state->setWordWrap(true);
    column->addWidget(state);
    column->addWidget(kit::Button(group, "GuestsCardBtn", "Print table card"), 0, Qt::AlignLeft);
    column->addStretch(1);
    row->addWidget(group, 3);

    auto* qrColumn = kit::Column(nullptr, 0);
    // White until ShowState paints the code, or a grey field when there is no URL.
    auto* qr = kit::Picture(&page, "GuestsQr", QSize(kQrSide, kQrSide), Qt::white);
    qrColumn->addWidget(qr, 0, Qt::AlignHCenter);
    auto* url = kit::Label(&page, "GuestsUrlLbl", QString());
    url->setAlignment(Qt::AlignHCenter);
    url->setTextInteractionFlags(Qt::TextSelectableByMouse);
    qrColumn->addWidget(url);
    qrColumn->addStretch(1);
    row->addLayout(qrColumn, 2);
}

}  // namespace pages

GuestsTab::GuestsTab(QWidget& form, Console& core, UploadServiceOptions base, MosaicView* viewer)
    : form_(form), core_(core), viewer_(viewer) {
    // The service logs from its own threads; the log book is the interface
    // thread's, so each line travels there.
    base.log = [this](const std::string& line) {
        // Queued, the lambda runs later on this object's thread; `line` is captured by value so it
        // outlives the service's call.
        QMetaObject::invokeMethod(
            this, [this, line] { core_.log().LogEvent(line); }, Qt::QueuedConnection);
    };
    base.boothFolder.clear();  // the settings give it
    // `base` is moved into the controller and is not used after this.
    controller_ = std::make_unique<GuestsController>(core_.values(), std::move(base));
    controller_->changed = [this] { ShowState(); };
    if (auto* addresses = form_.findChild<QComboBox*>(QStringLiteral("GuestsAddressBox"))) {
        // `activated` fires only on the operator's choice, not when FillAddresses refills the
        // list, so refilling never writes the value back; the item's data (the bare address) is
        // stored, not its shown text.
        connect(addresses, &QComboBox::activated, this, [this, addresses](int index) {
            core_.values().SetText("GuestsAddress",
                                   addresses->itemData(index).toString().toStdString());
        });
    }
    if (auto* card = form_.findChild<QPushButton*>(QStringLiteral("GuestsCardBtn"))) {
        connect(card, &QPushButton::clicked, this, [this] { PrintCard(); });
    }
    // Called with the name of each value that changes: the QR settings only redraw the badge,
    // while language and address redraw after one turn of the event loop.
    core_.values().AddListener([this](const std::string& name) {
        if (name == "SWGuestsQr" || name == "GuestsQrCorner" || name == "GuestsQrSize" ||
            name == "GuestsQrWithCode" || name == "GuestsCode") {
            ShowOnViewer();
        }
        if (name == "Language" || name == "GuestsAddress") {
            // After the language's texts are in place.
            QTimer::singleShot(0, this, [this] {
                FillAddresses();
                ShowState();
            });
        }
    });
    // Filled at once and again once pending events have run, through the 0 ms timer below.
    FillAddresses();
    ShowState();
    // The language's texts come in after the windows are made, and again
    // with every language switch: the tab's own lines follow when it shows.
    QTimer::singleShot(0, this, [this] { ShowState(); });
    // Each switch of page refills the list, so interfaces that appeared or vanished since are
    // shown.
    if (auto* tabs = form_.findChild<QTabWidget*>(QStringLiteral("PageControl2"))) {
        connect(tabs, &QTabWidget::currentChanged, this, [this] {
            FillAddresses();
            ShowState();
        });
    }
}

GuestsTab::~GuestsTab() = default;

// Rebuilds the list from ListenAddresses() and keeps the saved choice selected. Example: saved "A"
// not among the interfaces: it is inserted at the top and selected.
void GuestsTab::FillAddresses() {
    auto* addresses = form_.findChild<QComboBox*>(QStringLiteral("GuestsAddressBox"));
    if (addresses == nullptr) {
        return;
    }
    const std::string chosen = core_.values().Text("GuestsAddress");
    addresses->clear();
    // An empty choice counts as found: nothing is inserted and the first item is selected.
    bool found = chosen.empty();
    for (const ListenAddress& entry : ListenAddresses()) {
        // An entry without an interface name is shown with the "every interface" text.
        const std::string shown =
            entry.interface.empty() ? core_.texts().Text(kEveryInterfaceKey) : entry.interface;
        addresses->addItem(
            QStringLiteral("%1  (%2)")
                .arg(QString::fromStdString(entry.address), QString::fromStdString(shown)),
            QString::fromStdString(entry.address));
        found = found || entry.address == chosen;
    }
    if (!found) {
        // An address of another network (the machine moved): kept, so the
        // operator sees why the service does not start.
        addresses->insertItem(0, QString::fromStdString(chosen), QString::fromStdString(chosen));
    }
    const int index = chosen.empty() ? 0 : addresses->findData(QString::fromStdString(chosen));
    // findData gives -1 when nothing matches; max falls back to the first item.
    addresses->setCurrentIndex(std::max(0, index));
}

// Picks one of three lines: listening at the URL, cannot listen at address:port when the
// controller reports a problem, otherwise switched off. Example: address "A", port 8080 fill "%s"
// with "A:8080". The URL label, QR image, viewer badge and card button follow the same URL.
void GuestsTab::ShowState() {
    const InterfaceTexts& texts = core_.texts();
    const std::string& url = controller_->Url();
    QString state;
    if (!url.empty()) {
        state = Filled(texts.Text(kListeningKey), url);
    } else if (!controller_->Problem().empty()) {
        const auto* addresses = form_.findChild<QComboBox*>(QStringLiteral("GuestsAddressBox"));
        // The current item's data is used, which FillAddresses keeps equal to the saved value;
        // empty when the list is missing.
        const std::string address =
            addresses != nullptr ? addresses->currentData().toString().toStdString() : "";
        state = Filled(texts.Text(kCannotListenKey),
                       address + ":" + std::to_string(core_.values().Integer("GuestsPort")));
    } else {
        state = QString::fromStdString(texts.Text(kSwitchedOffKey));
    }
    if (auto* label = form_.findChild<QLabel*>(QStringLiteral("GuestsStateLbl"))) {
        label->setText(state);
    }
    if (auto* label = form_.findChild<QLabel*>(QStringLiteral("GuestsUrlLbl"))) {
        label->setText(QString::fromStdString(url));
    }
    if (auto* qr = form_.findChild<QLabel*>(QStringLiteral("GuestsQr"))) {
        QImage picture(kQrSide, kQrSide, QImage::Format_RGB32);
        // The grey field marks that no service is listening.
        picture.fill(url.empty() ? QColor(0xE6, 0xEA, 0xEF) : QColor(Qt::white));
        if (!url.empty()) {
            QPainter painter(&picture);
            // The painter ends with this block, before the image becomes a pixmap below.
            PaintQrCode(painter, QRectF(picture.rect()), MakeQrCode(url));
        }
        qr->setPixmap(QPixmap::fromImage(picture));
    }
    ShowOnViewer();
    if (auto* card = form_.findChild<QPushButton*>(QStringLiteral("GuestsCardBtn"))) {
        card->setEnabled(!url.empty());
        // The tooltip says why the button is disabled and is cleared once it is enabled.
        card->setToolTip(url.empty() ? QString::fromStdString(texts.Text(kCardNeedsServiceKey))
                                     : QString());
    }
}

// Depends only on its arguments: a default badge when there is no URL or the switch is off,
// otherwise the code with corner, height share and optional caption from the values.
CornerBadge GuestsQrBadge(const ControlValues& values, const InterfaceTexts& texts,
                          const std::string& url) {
    CornerBadge badge;
    if (url.empty() || !values.Flag("SWGuestsQr")) {
        return badge;  // the code of a service that does not run leads nowhere
    }
    badge.picture = QrPicture(MakeQrCode(url));
    // A stored value outside 0–3 is clamped before the cast, e.g. 7 becomes 3 (bottom right).
    const int corner = std::clamp(values.Integer("GuestsQrCorner"), 0, 3);
    badge.corner = static_cast<CornerBadge::Corner>(corner);
    badge.heightShare = values.Integer("GuestsQrSize") / 100.0;
    const std::string& code = values.Text("GuestsCode");
    // The caption needs both the check box on and a non-empty code; code "X" gives the event-code
    // text, ": " and "X".
    if (values.Flag("GuestsQrWithCode") && !code.empty()) {
        badge.caption = QString::fromStdString(texts.Text(kEventCodeKey) + ": " + code);
    }
    return badge;
}

// Without a viewer nothing is shown.
void GuestsTab::ShowOnViewer() {
    if (viewer_ != nullptr) {
        viewer_->SetCornerBadge(GuestsQrBadge(core_.values(), core_.texts(), controller_->Url()));
    }
}

void GuestsTab::PrintCard() {
    const std::string url = controller_->Url();
    // The button is disabled without a URL; this also returns when called anyway.
    if (url.empty()) {
        return;
    }
    const InterfaceTexts& texts = core_.texts();
    FileDialogRequest request;
    request.title = texts.Text(kSaveCardKey);
    request.startFolder = core_.folders().DocumentsFolder;
    request.proposedName = texts.Text(kTitleKey) + ".pdf";
    // Filter 0 is PDF and filter 1 PNG; the extension chosen below relies on this order.
    request.filters = {texts.Text(kPdfFilterKey), texts.Text(kPngFilterKey)};
    Dialogs& dialogs = core_.ports().dialogs;
    const auto choice = dialogs.ChooseSaveFile(request);
    if (!choice) {
        return;
    }
    std::filesystem::path path(choice->path);
    // The extension follows the chosen filter whatever was typed: "card.txt" with the PNG filter
    // becomes "card.png", any other index gives ".pdf".
    path.replace_extension(choice->filterIndex == 1 ? ".png" : ".pdf");
    // The card's own texts follow the console's language.
    const std::string language = LanguageCodeOfConsole(core_.values().Text("Language"));
    const std::string problem = WriteTableCard(
        path.string(), {url, core_.values().Text("GuestsCode"), &GuestTextsFor(language)});
    // WriteTableCard returns an empty string on success, otherwise the reason, shown with the
    // path.
    if (!problem.empty()) {
        dialogs.ErrorBox(texts.Text(kCardFailedKey) + ":\n" + path.string() + "\n" + problem);
        return;
    }
    core_.log().LogEvent(texts.Text(kCardSavedKey) + ": " + path.string());
    // The log keeps the full path; status panel 1 shows only the file name.
    core_.ports().view.SetStatusText(1,
                                     texts.Text(kCardSavedKey) + ": " + path.filename().string());
}

}  // namespace tesselux
