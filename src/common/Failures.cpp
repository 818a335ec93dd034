/*
 * Turns exceptions from actions into named Failure values and reports them once per name. Named
 * wraps an action so its failure is rethrown as a NamedFailure carrying its name, which an outer
 * Attempt unpacks; FailureReport drops repeats of a name's last text until that name succeeds.
 */
#include "common/Failures.h"

#include <exception>
#include <iostream>

namespace tesselux {

namespace {

std::string TextOf(const std::exception& error) {
    const std::string text = error.what();
    return text.empty() ? "unknown failure" : text;
}

}  // namespace

Failure Attempt(const std::string& name, const std::function<void()>& action) {
    try {
        action();
        return {name, {}};
    } catch (const NamedFailure& failure) {
        return {failure.Name(), TextOf(failure)};
    } catch (const std::exception& error) {
        return {name, TextOf(error)};
    } catch (...) {
        return {name, "unknown failure"};
    }
}

std::function<void()> Named(std::string name, std::function<void()> action) {
    if (!action) {
        return {};
    }
    return [name = std::move(name), action = std::move(action)] {
        const Failure failure = Attempt(name, action);
        if (failure.Happened()) {
            throw NamedFailure(failure.name, failure.text);
        }
    };
}

void FailureReport::Tell(const Failure& failure) {
    // A success forgets the name's last text, so the same failure is told again if it comes back;
    // an unchanged repeat is dropped.
    if (!failure.Happened()) {
        if (!told_.empty()) {
            told_.erase(failure.name);
        }
        return;
    }
    std::string& told = told_[failure.name];
    if (told == failure.text) {
        return;
    }
    told = failure.text;
    const std::string line = "Warning: " + failure.name + ": " + failure.text;
    if (sink_) {
        try {
            sink_(line);
            return;
        } catch (...) {
            // The log itself failed: the line still goes somewhere.
        }
    }
    std::cerr << line << '\n';
}

}  // namespace tesselux
