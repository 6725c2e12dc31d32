#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karvelon::interpreter {

// The interpreter's environment, which its programs inherit. DOS names are
// upper case: "set" stores them so, and a lookup takes the upper-case name
// first, then any name that differs only in case (Linux's "http_proxy").
std::optional<std::string> find_variable(std::string_view name);

// Sets the variable; an empty value takes it out.
void set_variable(std::string_view name, std::string_view value);

// Every "NAME=value" in the environment's order.
std::vector<std::string> variables();

}  // namespace karvelon::interpreter
