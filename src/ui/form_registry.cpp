/*
 * Maps class names to factories and builds forms through them, with a plain TDXForm as the
 * fallback.
 */
#include "ui/form_registry.hpp"

#include <map>

#include "ui/control.hpp"
#include "ui/form.hpp"

namespace vnta {

namespace {

std::map<std::string, form_factory, std::less<>>& factories() {
    // Built on first use, so registration works even during static initialisation. std::less<>
    // lets a string_view be looked up without making a string.
    static std::map<std::string, form_factory, std::less<>> table;
    return table;
}

}  // namespace

void register_form_factory(std::string_view class_name, form_factory factory) {
    if (factory)
        factories()[std::string(class_name)] = std::move(factory);
    else if (auto it = factories().find(class_name); it != factories().end())
        factories().erase(it);
}

bool form_factory_registered(std::string_view class_name) { return factories().contains(class_name); }

TDXForm* create_registered_form(std::string_view class_name, TDXControl* parent, int32_t left, int32_t top,
                                int32_t width, int32_t height, const std::u16string& name) {
    // A factory that returns null is treated like a missing one.
    if (auto it = factories().find(class_name); it != factories().end())
        if (TDXForm* form = it->second(parent, left, top, width, height, name)) return form;
    return TDXControl::Create<TDXForm>(parent, left, top, width, height, name);
}

}  // namespace vnta
