// karvelon-7plus [-s REGELS | -sp DELEN] [-p] [-send TEKST] [-t TEKST] [-tijd64] BESTAND
// karvelon-7plus [-p] [-tijd64] NAAM.ERR [ORIGINEEL | MAP]
// karvelon-7plus -x OPNAME
//
// Encodes a file into a 7PLUS set in the current directory; answers a
// receiver's error report with the correction file; or takes the parts of
// the sets in a saved session out into part files of their own. Never
// replaces a file without a yes at the terminal.
#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/terminal_question.h"
#include "companions/encoder/command_context.h"
#include "companions/encoder/texts.h"
#include "dosname/letter_case.h"
#include "sevenplus/words.h"

namespace {

using namespace karvelon;

struct Arguments {
    sevenplus::SetOptions options;
    std::vector<std::string> files;
    // The first file came after "--": a file to encode, whatever its name.
    bool plain_file = false;
    std::optional<std::string> capture;
};

std::optional<unsigned> number(std::string_view option, std::string_view value) {
    unsigned n = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (error != std::errc() || end != value.data() + value.size()) {
        std::cerr << encoder::texts::bad_number(option, value) << '\n';
        return std::nullopt;
    }
    return n;
}

std::optional<Arguments> parse(int argc, char** argv) {
    Arguments a;
    bool split_given = false;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // After "--" a name that begins with '-' is a file's.
        if (options_ended || arg == "--") {
            if (options_ended) {
                if (a.files.empty()) a.plain_file = true;
                a.files.emplace_back(arg);
            }
            options_ended = true;
            continue;
        }
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 == argc) {
                std::cerr << encoder::texts::option_needs_value(arg) << '\n';
                return std::nullopt;
            }
            return std::string_view(argv[++i]);
        };
        if (arg == "-s" || arg == "-sp") {
            auto v = value();
            if (!v) return std::nullopt;
            auto n = number(arg, *v);
            if (!n || split_given) {
                if (n) std::cerr << encoder::texts::usage() << '\n';
                return std::nullopt;
            }
            split_given = true;
            a.options.split = {
                arg == "-s" ? sevenplus::SplitKind::lines_per_part : sevenplus::SplitKind::parts,
                *n};
        } else if (arg == "-send" || arg == "-t" || arg == "-x") {
            auto v = value();
            if (!v) return std::nullopt;
            if (arg == "-send") a.options.send_line = *v;
            if (arg == "-t") a.options.end_line = *v;
            if (arg == "-x") a.capture = std::string(*v);
        } else if (arg == "-p") {
            a.options.line_end = "\r";
        } else if (arg == "-tijd64") {
            a.options.time_form = sevenplus::TimeForm::with_high_word;
        } else if (arg == "-h" || arg == "--help") {
            std::cout << encoder::texts::usage() << '\n';
            std::exit(encoder::kDone);
        } else if (arg.size() > 1 && arg.front() == '-') {
            std::cerr << encoder::texts::unknown_option(arg) << '\n';
            return std::nullopt;
        } else {
            a.files.emplace_back(arg);
        }
    }
    bool fits = a.capture ? a.files.empty() : (a.files.size() == 1 || a.files.size() == 2);
    if (!fits) {
        std::cerr << encoder::texts::usage() << '\n';
        return std::nullopt;
    }
    return a;
}

bool names_report(const std::string& path) {
    return path.size() > 4 && dosname::to_lower(path.substr(path.size() - 4)) == ".err";
}

}  // namespace

int main(int argc, char** argv) {
    std::cout << std::unitbuf;
    auto arguments = parse(argc, argv);
    if (!arguments) return encoder::kFailed;
    encoder::Context context{std::cout, std::cerr, common::ask_at_terminal};
    if (arguments->capture) return encoder::split_capture_file(*arguments->capture, context);
    const auto& files = arguments->files;
    if (!arguments->plain_file && names_report(files.front()))
        return encoder::answer_report(files.front(), files.size() == 2 ? files[1] : "",
                                      arguments->options, context);
    if (files.size() != 1) {
        std::cerr << encoder::texts::usage() << '\n';
        return encoder::kFailed;
    }
    return encoder::encode_file(files.front(), arguments->options, context);
}
