/*
 * Keeps dependent controls consistent. The constructor reacts to every change of "CBClear", while
 * the list handlers run only through OperatorChoseEntry, which stores the position, runs that
 * list's handler and then tells entryChosen. Each handler either forces the dependent list to
 * position 0 and disables it, or re-enables it and leaves its value.
 */
#include "config/settings/Interlocks.h"

#include "common/ConsoleView.h"
#include "config/settings/ControlValues.h"

namespace tesselux {

namespace {

// "Full randomization" rebuilds nothing block by block.
constexpr int kFullRandomization = 3;
constexpr int kStartWithBackground = 1;

}  // namespace

Interlocks::Interlocks(ControlValues& values, ConsoleView& view) : values_(values), view_(view) {
    values_.AddListener([this](const std::string& name) {
        if (name == "CBClear") {
            ClearMosaicChanged();
        }
    });
}

void Interlocks::ClearMosaicChanged() {
    // Ticking clears Invert; unticking resets the rebuild list to position 0.
    if (values_.Flag("CBClear")) {
        values_.SetFlag("CBInvert", false);
    } else {
        values_.SetNumber("RebuildBox", 0);
    }
}

void Interlocks::OperatorChoseEntry(const std::string& list, int position) {
    // Stored first, so the handler below reads the new position.
    values_.SetNumber(list, position);
    if (list == "EngineBox") {
        EngineBoxChange();
    } else if (list == "SceneBox1") {
        SetScene();
    }
    if (entryChosen) {
        entryChosen(list);
    }
}

void Interlocks::EngineBoxChange() {
    if (values_.Integer("EngineBox") == kFullRandomization) {
        values_.SetNumber("RebuildBox", 0);
        view_.SetEnabled("RebuildBox", false);
    } else {
        view_.SetEnabled("RebuildBox", true);
    }
}

void Interlocks::SetScene() {
    if (values_.Integer("SceneBox1") == kStartWithBackground) {
        values_.SetNumber("SceneBox2", 0);
        view_.SetEnabled("SceneBox2", false);
    } else {
        view_.SetEnabled("SceneBox2", true);
    }
}

}  // namespace tesselux
