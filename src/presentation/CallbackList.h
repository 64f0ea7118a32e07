#pragma once

#include <functional>
#include <utility>
#include <vector>

// Callbacks without arguments that others add and remove; called in the order added.
class CallbackList {
public:
    int add(std::function<void()> fn) {
        callbacks_.emplace_back(nextId_, std::move(fn));
        return nextId_++;
    }
    void remove(int id) {
        std::erase_if(callbacks_, [id](const auto& c) { return c.first == id; });
    }
    size_t size() const { return callbacks_.size(); }
    void operator()() const {
        // A copy, so a callback may add or remove callbacks.
        auto snapshot = callbacks_;
        for (auto& [id, fn] : snapshot)
            if (fn) fn();
    }

private:
    std::vector<std::pair<int, std::function<void()>>> callbacks_;
    int nextId_ = 1;
};
