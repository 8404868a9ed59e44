/*
 * Keeps the menu handlers in a map ordered by name and runs at most one command at a time. A depth
 * counter is raised by Hold while the work runs, and Busy reads it. The cancel request is cleared
 * before and after each run. A continuation stored by CancelThen runs after the work that was busy
 * has returned.
 */
#include "commands/command_registry.h"

#include "link/cancel_request.h"
#include "link/operator.h"

#include <stdexcept>

namespace orvant {

CommandRegistry::CommandRegistry(Operator& op, CancelRequest& cancel) : op_(op), cancel_(cancel) {}

void CommandRegistry::Register(const std::string& name, Handler handler) {
    if (!handler)
        throw std::logic_error("command " + name + " registered without a handler");
    // emplace fails on an existing name, which leaves the first handler in place.
    if (!handlers_.emplace(name, std::move(handler)).second)
        throw std::logic_error("command " + name + " registered twice");
}

bool CommandRegistry::Contains(const std::string& name) const {
    return handlers_.count(name) != 0;
}

std::vector<std::string> CommandRegistry::Names() const {
    std::vector<std::string> out;
    out.reserve(handlers_.size());
    // std::map yields the names in sorted order.
    for (const auto& entry : handlers_)
        out.push_back(entry.first);
    return out;
}

bool CommandRegistry::Run(const std::string& name) {
    const auto it = handlers_.find(name);
    if (it == handlers_.end())
        return false;
    // Copied, so that a handler may register or replace commands without pulling its own
    // function out from under itself.
    const Handler handler = it->second;
    return RunExclusive(handler);
}

bool CommandRegistry::RunExclusive(const std::function<void()>& work) {
    if (Busy()) {
        op_.playSound(Sound::Default);
        return false;
    }
    cancel_.Clear();
    {
        // Hold lowers the depth again even if the work throws, though the cancel clearing and the
        // continuation below are then skipped.
        Hold hold(depth_);
        work();
    }
    cancel_.Clear();
    if (afterCancel_) {
        // The continuation is moved out and cleared before the call, so it runs only once.
        // Anything it stores in afterCancel_ is kept.
        const std::function<void()> then = std::move(afterCancel_);
        afterCancel_ = nullptr;
        then();
    }
    return true;
}

void CommandRegistry::CancelThen(std::function<void()> then) {
    if (!Busy()) {
        if (then)
            then();
        return;
    }
    // A second call while busy replaces the continuation stored earlier.
    afterCancel_ = std::move(then);
    cancel_.Request();
}

} // namespace orvant
