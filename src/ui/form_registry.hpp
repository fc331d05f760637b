#pragma once
// Factories of the top-level form classes, by class name. The start-up makes its seven forms
// through them; the subsystem that builds a form class registers its factory. A class without a
// factory (one not built yet) becomes a plain hidden TDXForm of that name, so the start-up and
// everything that looks a form up by name run the same either way. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vnta {

class TDXControl;
class TDXForm;

// Makes a form of its class in `parent` (TDXControl::Create with these bounds and name).
using form_factory = std::function<TDXForm*(TDXControl* parent, int32_t left, int32_t top, int32_t width,
                                             int32_t height, const std::u16string& name)>;

// Registers (or replaces, or with an empty factory removes) the factory of a class.
void register_form_factory(std::string_view class_name, form_factory factory);
bool form_factory_registered(std::string_view class_name);
// A form of the class: its factory's, else a plain TDXForm.
TDXForm* create_registered_form(std::string_view class_name, TDXControl* parent, int32_t left, int32_t top,
                                int32_t width, int32_t height, const std::u16string& name);

}  // namespace vnta
