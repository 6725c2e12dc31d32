#include "dosname/logical_path.h"

namespace karvelon::dosname {

bool is_clean_absolute(std::string_view path) {
    if (path.empty() || path[0] != '/') return false;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t end = path.find('/', i);
        if (end == std::string_view::npos) end = path.size();
        std::string_view component = path.substr(i, end - i);
        if (component == "." || component == "..") return false;
        i = end + 1;
    }
    return true;
}

std::string normalise(std::string_view path) {
    std::string clean;
    for (char c : path) {
        if (c == '/' && !clean.empty() && clean.back() == '/') continue;
        clean.push_back(c);
    }
    if (clean.size() > 1 && clean.back() == '/') clean.pop_back();
    return clean.empty() ? "/" : clean;
}

std::string parent_of(std::string_view path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string child_of(std::string_view path, std::string_view name) {
    std::string child(path);
    if (child.empty() || child.back() != '/') child.push_back('/');
    child.append(name);
    return child;
}

}  // namespace karvelon::dosname
