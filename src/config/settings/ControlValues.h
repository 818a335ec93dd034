#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tesselux {

enum class ControlKind { Flag, Integer, Real, ListPosition, Text, Colour };

// One setting control of the console: its name, what it holds, its range and
// the value it starts with.
struct ControlDefinition {
    std::string_view name;
    ControlKind kind;
    double minimum;
    double maximum;
    double initial;
};

// Every setting control of the console, in one table.
const std::vector<ControlDefinition>& ConsoleControlTable();
const ControlDefinition* FindControlDefinition(std::string_view name);

// The live values of the console's setting controls. Widgets show and edit
// them; the core reads them. Numbers are brought into the control's range; a
// list position may name no entry (-1 or past the end), which selects none.
class ControlValues {
public:
    using ChangeListener = std::function<void(const std::string& name)>;

    ControlValues();

    double Number(std::string_view name) const;
    int Integer(std::string_view name) const;
    bool Flag(std::string_view name) const { return Integer(name) != 0; }
    const std::string& Text(std::string_view name) const;
    std::uint32_t Colour(std::string_view name) const {
        return static_cast<std::uint32_t>(Number(name));
    }

    // Returns whether the value changed; listeners hear only real changes.
    bool SetNumber(std::string_view name, double value);
    bool SetFlag(std::string_view name, bool on) { return SetNumber(name, on ? 1 : 0); }
    bool SetText(std::string_view name, const std::string& text);

    void AddListener(ChangeListener listener) { listeners_.push_back(std::move(listener)); }

private:
    void Notify(const std::string& name) const;

    std::map<std::string, double, std::less<>> numbers_;
    std::map<std::string, std::string, std::less<>> texts_;
    std::vector<ChangeListener> listeners_;
};

}  // namespace tesselux
