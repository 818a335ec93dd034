#pragma once

#include <memory>

#include <QObject>

namespace tesselux {

class BackgroundWork;
class BoothColours;
class Console;
class TForm1;

// The widgets of the "Colours" tab tied to the booth colour corrections: the
// corrected sample in `FilterImg` (a double click chooses another sample)
// and `ResetFilterBtn`. The bars and check boxes reach the corrections
// through the console's values.
class ColoursTab final : public QObject {
    Q_OBJECT

public:
    ColoursTab(TForm1& form, Console& core, BackgroundWork& work);
    ~ColoursTab() override;

    BoothColours& corrections() { return *colours_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<BoothColours> colours_;
};

}  // namespace tesselux
