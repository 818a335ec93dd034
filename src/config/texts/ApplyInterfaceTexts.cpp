/*
 * Turns a filled InterfaceTexts table into what the console shows. A fixed table maps text keys to
 * control names and status panels, and the drop-down lists are built from ranges of keys.
 * ApplyInterfaceTexts finishes the table first, then writes every caption through the ConsoleView,
 * then rebuilds each list at the position ControlValues holds for it. Only the six scenario lists
 * are reset, in the values as well as on screen. EngineBoxEntries feeds both the engine list and
 * the third scenario list, so both offer the same entries in the same order.
 */
#include "config/texts/ApplyInterfaceTexts.h"

#include <string>
#include <utility>
#include <vector>

#include "common/ConsoleView.h"
#include "config/settings/ControlValues.h"
#include "config/texts/InterfaceTexts.h"

namespace tesselux {

// Where two keys share a control, the later one stays.
const std::vector<TextApplication>& InterfaceTextApplications() {
    // Built once on the first call and kept for the program's run. A key with several controls
    // writes the same text to each, and a "status:N" entry goes to status panel N rather than to a
    // control.
    static const std::vector<TextApplication> table = {
    {1, {"AboutTesselux1"}},
    {3, {"CorrectBox"}},
    {4, {"Admin1", "TabAdmin"}},
    {5, {"TransGroup"}},
    {6, {"BlueLbl"}},
    {7, {"BorderBox", "CBBorder"}},
    {8, {"BrightnessLbl"}},
    {9, {"Label29"}},
    {10, {"TabView"}},
    {11, {"CBInvert"}},
    {12, {"SetFolderBtn"}},
    {14, {"Button9"}},
    {15, {"Label50"}},
    {16, {"CBForceGray"}},
    {17, {"Label15", "Label16"}},
    {18, {"CBStay"}},
    {19, {"CBTrueRatio"}},
    {20, {"ColourGroup"}},
    {21, {"Contactinformation1", "ContactGroup"}},
    {22, {"ContrastLbl"}},
    {23, {"status:5"}},
    {24, {"File1"}},
    {26, {"status:4"}},
    {27, {"FullBox", "CBFull"}},
    {28, {"GrayQLbl"}},
    {29, {"GreenLbl"}},
    {30, {"QualityGroup"}},
    {32, {"SizeGroup"}},
    {33, {"help1"}},
    {34, {"InitBtn"}},
    {35, {"Label1"}},
    {36, {"Label10"}},
    {37, {"Label11"}},
    {38, {"Label12"}},
    {39, {"Label13"}},
    {40, {"Label14"}},
    {41, {"SourceGroup", "MSourceGroup"}},
    {42, {"VideoGroup", "VSourceGroup"}},
    {43, {"Label17"}},
    {44, {"Label18"}},
    {46, {"Label2"}},
    {47, {"Label20"}},
    {48, {"Label21"}},
    {49, {"Label22"}},
    {50, {"Label23"}},
    {51, {"Label24"}},
    {52, {"Label25"}},
    {53, {"Label26"}},
    {54, {"Label28"}},
    {55, {"Label3"}},
    {59, {"Label4"}},
    {60, {"Label5"}},
    {61, {"Label6"}},
    {62, {"Label7"}},
    {64, {"Label9"}},
    {67, {"LibLbl"}},
    {71, {"status:2"}},
    {72, {"MosBtn"}},
    {73, {"MosPanel"}},
    {74, {"ools1"}},
    {75, {"RBBooth"}},
    {76, {"RBCopy"}},
    {77, {"RBInitial"}},
    {78, {"RBSource"}},
    {79, {"RBVideo"}},
    {80, {"RedLbl"}},
    {81, {"RefreshBtn"}},
    {83, {"SaturationLbl"}},
    {84, {"Savelog1"}},
    {85, {"Savemosaic1"}},
    {86, {"ShowBtn"}},
    {88, {"SpecialGroup"}},
    {89, {"StartBtn"}},
    {90, {"status:1"}},
    {92, {"TabCol"}},
    {93, {"TabPict"}},
    {94, {"TabLoc"}},
    {95, {"TabGray"}},
    {96, {"TabCinema"}},
    {97, {"TabLog"}},
    {98, {"TabSource", "TabSource2"}},
    {109, {"PanicBtn"}},
    {119, {"status:2"}},
    {137, {"Languages1"}},
    {166, {"Webupdate1"}},
    {167, {"Projects1"}},
    {168, {"Saveproject1"}},
    {169, {"Openproject1"}},
    {192, {"CinemaGroup"}},
    {193, {"Label38"}},
    {194, {"Label35"}},
    {195, {"Label34"}},
    {196, {"Label53"}},
    {197, {"Label36"}},
    {198, {"TestCinemaBtn"}},
    {199, {"ForceCinemaBtn"}},
    {221, {"CorrectBox2"}},
    {223, {"TabCam"}},
    {224, {"Label39"}},
    {225, {"Label40"}},
    {226, {"SWInterlace.on"}},
    {227, {"SWInterlace.off"}},
    {228, {"CBMirror"}},
    {229, {"CBSnap"}},
    {230, {"Label37"}},
    {232, {"Label27"}},
    {235, {"CBClear"}},
    {278, {"CBClearBooth"}},
    {296, {"CBWholePhoto"}},
    {233, {"Label32"}},
    {234, {"Label41"}},
    {236, {"SwitchBtn"}},
    {237, {"SwitchBtn2"}},
    {238, {"SelAllBtn1", "SelAllBtn2"}},
    {239, {"DeselAllBtn1", "DeselAllBtn2"}},
    {240, {"FrameGroup"}},
    {241, {"Label54"}},
    {242, {"TabFrame"}},
    {246, {"ResetFilterBtn"}},
    {281, {"ScaleMenu"}},
    {311, {"Label44"}},
    {312, {"Label45"}},
    {313, {"Label46"}},
    {314, {"Label47"}},
    {315, {"Label48"}},
    {316, {"Label49", "TransparencyLbl"}},
    {317, {"SceneBtn"}},
    {318, {"ScenarioGroup"}},
    {319, {"TabXtra"}},
    {320, {"RecordBtn"}},
    {322, {"Label55"}},
    {323, {"TabRecord"}},
    {324, {"Label56"}},
    {325, {"Label57"}},
    {327, {"Label58"}},
    {328, {"RecordBox"}},
    {329, {"AutoBox"}},
    {330, {"CBAutoConv"}},
    {331, {"CBMessage"}},
    {332, {"ManualBtn"}},
    {335, {"ExportImageList1"}},
    {336, {"Onlinehelp1"}},
    {352, {"ViewerScreen1"}},
    {357, {"ManyfoldLbl"}},
    {358, {"CBSlow"}},
    {359, {"RBDrawMosaic"}},
    {360, {"RBScrambleOriginal"}},
    {361, {"RBDrawOriginal"}},
    {362, {"ImageGroup"}},
    {363, {"RBRecord"}},
    {364, {"ExplorerBtn"}},
    {382, {"ContactLbl"}},
    {502, {"TabModeration", "ModerationGroup"}},
    {506, {"ModerateLbl"}},
    {507, {"ApproveBtn"}},
    {508, {"DeclineBtn"}},
    {509, {"ApproveAllBtn"}},
    {513, {"FindBtn"}},
    {516, {"WhereGroup"}},
    {526, {"ExportMosaic1"}},
    {451, {"TabGuests"}},
    {452, {"GuestsGroup"}},
    {453, {"GuestsLbl"}},
    {454, {"GuestsAddressLbl"}},
    {455, {"GuestsPortLbl"}},
    {456, {"GuestsCodeLbl"}},
    {457, {"GuestsCardBtn"}},
    {401, {"GuestsQrLbl"}},
    {402, {"GuestsQrCornerLbl"}},
    {407, {"GuestsQrSizeLbl"}},
    {408, {"GuestsQrWithCode"}},
    };
    return table;
}

namespace {

// Reads keys first through last inclusive, one entry per key, so 175..179 gives five entries. A
// key with no text gives an empty entry, so positions never shift.
std::vector<std::string> KeyRange(const InterfaceTexts& texts, int first, int last) {
    std::vector<std::string> items;
    for (int key = first; key <= last; ++key) {
        items.push_back(texts.Text(key));
    }
    return items;
}

// The list keeps the position stored under the control's own name in ControlValues, so a language
// change leaves the choice as it was.
void SetList(ConsoleView& view, const ControlValues& values, const std::string& control,
             std::vector<std::string> items) {
    view.SetItems(control, items, values.Integer(control));
}

}  // namespace

std::vector<std::string> DynamicBoxEntries(const InterfaceTexts& texts) {
    // The list holds 3 + 6 × 10 + 1 = 64 entries. The entry for path p and effect e sits at 3 +
    // 10p + e, so path 2, effect 4 is entry 27, shown as text 205, " - ", text 215.
    std::vector<std::string> items = {texts.Text(211), texts.Text(212), texts.Text(356)};
    for (int path = 0; path <= 5; ++path) {
        for (int effect = 0; effect <= 9; ++effect) {
            items.push_back(texts.Text(201 + effect) + " - " + texts.Text(213 + path));
        }
    }
    items.push_back(texts.Text(219));
    return items;
}

std::vector<std::string> EngineBoxEntries(const InterfaceTexts& texts) {
    // The four colour engines, the brightness-only engine that places by the
    // gray map, the best match only and, last, Best fit.
    std::vector<std::string> entries = KeyRange(texts, 175, 179);
    // Key 562 comes before 561, which puts it at position 5 and 561 at position 6 after the five
    // keys 175..179; stored positions depend on this order.
    entries.push_back(texts.Text(562));
    entries.push_back(texts.Text(561));
    return entries;
}

void ApplyInterfaceTexts(InterfaceTexts& texts, ConsoleView& view, ControlValues& values) {
    // The table is finished before any caption is set, so the padded captions and the copied
    // web-update texts are what the console receives.
    texts.FinishFill();

    for (const auto& [key, controls] : InterfaceTextApplications()) {
        for (const auto& control : controls) {
            // rfind from position 0 can match only at the start, so this is a prefix test for
            // "status:".
            if (control.rfind("status:", 0) == 0) {
                // The seven characters of "status:" are skipped, so "status:4" gives panel 4.
                const int panel = std::stoi(control.substr(7));
                view.SetStatusText(panel, panel == 4 ? texts.Text(key) + " 0 fps" : texts.Text(key));
            } else {
                view.SetText(control, texts.Text(key));
            }
        }
    }

    SetList(view, values, "EngineBox", EngineBoxEntries(texts));
    // Keys 180..187 and then 245 give the mask list nine entries.
    std::vector<std::string> masks = KeyRange(texts, 180, 187);
    masks.push_back(texts.Text(245));
    SetList(view, values, "MaskBox", std::move(masks));
    SetList(view, values, "FlyBox", KeyRange(texts, 188, 191));
    SetList(view, values, "DynamicBox", DynamicBoxEntries(texts));
    // The mosaic's own transparency choice offers the scenario's three.
    SetList(view, values, "TransparentBox", KeyRange(texts, 308, 310));
    SetList(view, values, "GuestsQrCorner", KeyRange(texts, 403, 406));

    // The scenario lists start over at their first entries.
    const std::pair<const char*, std::vector<std::string>> scenes[] = {
        {"SceneBox1", KeyRange(texts, 300, 301)}, {"SceneBox2", KeyRange(texts, 302, 303)},
        {"SceneBox3", EngineBoxEntries(texts)}, {"SceneBox4", KeyRange(texts, 304, 305)},
        {"SceneBox5", KeyRange(texts, 306, 307)}, {"SceneBox6", KeyRange(texts, 308, 310)},
    };
    // SceneBox3 gets the same seven entries as the engine list, and SceneBox6 the same three as
    // TransparentBox.
    for (const auto& [control, items] : scenes) {
        // The value is set to 0 and the list is rebuilt at 0, so the stored choice and the shown
        // one agree.
        values.SetNumber(control, 0);
        view.SetItems(control, items, 0);
    }
}

}  // namespace tesselux
