/*
 * Keeps one UploadService in step with the console's settings. The constructor listens for setting
 * changes: a new event code goes straight to the running service, while a change to the switch,
 * address, port, size limit, booth folder or language goes through Apply. Apply tears the service
 * down and builds a fresh one from the base options plus the current settings. Url, Problem and
 * the changed callback then reflect the outcome of that latest Apply.
 */
#include "guests/GuestsController.h"

#include "config/settings/ControlValues.h"
#include "guests/GuestTexts.h"
#include "guests/ListenAddresses.h"

namespace tesselux {

GuestsController::GuestsController(ControlValues& values, UploadServiceOptions base)
    : values_(values), base_(std::move(base)) {
    values_.AddListener([this](const std::string& name) {
        // The code is not part of the restart key below, so changing it keeps the running service
        // as it is.
        if (name == "GuestsCode" && service_) {
            service_->SetEventCode(values_.Text("GuestsCode"));
        } else if (name == "SWGuests" || name == "GuestsAddress" || name == "GuestsPort" ||
                   name == "GuestsMaxMB" || name == "BoothFolder" || name == "Language") {
            Apply();
        }
    });
}

GuestsController::~GuestsController() = default;

void GuestsController::Apply() {
    const bool on = values_.Flag("SWGuests");
    std::string address = values_.Text("GuestsAddress");
    if (address.empty()) {
        // The first address a phone can reach; never every interface unless chosen.
        address = ListenAddresses().front().address;
    }
    const std::string wanted = address + ":" + std::to_string(values_.Integer("GuestsPort")) + " " +
                               values_.Text("BoothFolder") + " " + values_.Text("Language") + " " +
                               std::to_string(values_.Integer("GuestsMaxMB"));
    if (on && service_ && wanted == listeningOn_) {
        return;
    }
    // True also after a failed start, so switching off then still reports the cleared problem
    // through changed.
    const bool wasRunning = service_ != nullptr || !problem_.empty();
    service_.reset();
    url_.clear();
    problem_.clear();
    listeningOn_.clear();
    if (on) {
        UploadServiceOptions options = base_;
        options.address = address;
        options.port = values_.Integer("GuestsPort");
        options.boothFolder = values_.Text("BoothFolder");
        options.eventCode = values_.Text("GuestsCode");
        options.fallbackLanguage = LanguageCodeOfConsole(values_.Text("Language"));
        options.limits.maxBytes =
            static_cast<std::uintmax_t>(values_.Integer("GuestsMaxMB")) * 1024 * 1024;
        auto service = std::make_unique<UploadService>(std::move(options));
        problem_ = service->Start();
        if (problem_.empty()) {
            service_ = std::move(service);
            url_ = service_->Url();
            listeningOn_ = wanted;
        }
    }
    if ((on || wasRunning) && changed) {
        changed();
    }
}

}  // namespace tesselux
