// auto7 [-f] [NAME | NAME.P01 | NAME.7PL | NAME.COR]
//
// Decodes the 7PLUS set in the current directory (or the one named) and
// leaves the file there under its original name; with a correction file it
// completes a decoding that lacked lines. Exit status 0 only when the file
// was written whole with every line checked.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "common/failure_pause.h"
#include "common/file_access.h"
#include "companions/auto7/command_context.h"
#include "companions/auto7/texts.h"
#include "os/write_all.h"
#include "sevenplus/set_names.h"

namespace {

using namespace karvelon;

int run_without_name(auto7::Context& context) {
    auto names = common::list_directory(".");
    if (!names) {
        context.err << auto7::texts::cannot_read(".", errno) << '\n';
        return auto7::kFailed;
    }
    // A correction for a decoding kept here finishes that decoding, whether
    // the parts it came from are still here or not.
    std::vector<std::string> corrections;
    for (const auto& base : sevenplus::correction_bases(*names)) {
        if (sevenplus::find_ignoring_case(*names, base + ".7ix")) corrections.push_back(base);
    }
    if (corrections.size() == 1) {
        const std::string wanted = corrections.front() + ".cor";
        auto file = sevenplus::find_ignoring_case(*names, wanted);
        if (!file) {
            // Two names that differ only in case.
            context.err << auto7::texts::ambiguous_name(wanted) << '\n';
            return auto7::kUnusable;
        }
        return auto7::correct_set(".", *file, context);
    }
    if (corrections.size() > 1) {
        context.err << auto7::texts::several_sets(corrections) << '\n';
        return auto7::kFailed;
    }
    auto sets = sevenplus::set_bases(*names);
    if (sets.size() == 1) return auto7::decode_set(".", sets.front(), context);
    // One write: the stream flushes after every insertion.
    context.err << (sets.empty() ? auto7::texts::no_set_found()
                                 : auto7::texts::several_sets(sets)) +
                       '\n';
    return auto7::kFailed;
}

int run_with_name(const std::string& argument, auto7::Context& context) {
    auto slash = argument.rfind('/');
    std::string dir(".");
    std::string name = argument;
    if (slash != std::string::npos) {
        dir = slash == 0 ? std::string("/") : argument.substr(0, slash);
        name = argument.substr(slash + 1);
    }
    auto request = sevenplus::classify_argument(name);
    if (request.kind == sevenplus::Request::Kind::correction)
        return auto7::correct_set(dir, name, context);
    return auto7::decode_set(dir, request.base, context);
}

int run(int argc, char** argv) {
    // Progress and complaints reach the screen in the order they were made.
    std::cout << std::unitbuf;
    auto7::Context context{std::cout, std::cerr, common::ask_at_terminal};
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "-f")
            context.force = true;
        else
            names.push_back(argument);
    }
    if (names.empty()) return run_without_name(context);
    const std::string& argument = names.front();
    if (names.size() > 1 || argument.empty() || argument.front() == '-' || argument.back() == '/') {
        std::cerr << auto7::texts::usage() << '\n';
        return auto7::kFailed;
    }
    return run_with_name(argument, context);
}

// Memory is bounded by the largest set the format allows, but a limit set
// below that must end in a message, not an abort.
int run_guarded(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Written without allocating: there may be no memory for more.
        const std::string_view message = auto7::texts::out_of_memory();
        std::fflush(stdout);
        [[maybe_unused]] const int error = os::write_all(STDERR_FILENO, message);
        return auto7::kFailed;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int status = run_guarded(argc, argv);
    // A no to the overwrite question is the operator's own answer: no pause.
    if (status != 0 && status != auto7::kNotWritten) common::pause_after_failure();
    return status;
}
