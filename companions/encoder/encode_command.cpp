#include "companions/encoder/command_context.h"
#include "companions/encoder/input_file.h"
#include "companions/encoder/messages.h"

namespace karvelon::encoder {

int exit_status_of(Placed placed) {
    switch (placed) {
        case Placed::written:
            return kDone;
        case Placed::declined:
        case Placed::no_terminal:
            return kNotWritten;
        case Placed::failed:
            break;
    }
    return kFailed;
}

int encode_file(const std::string& path, const sevenplus::SetOptions& options, Context& context) {
    bool too_large = false;
    auto input = read_input(path, sevenplus::kMaxEncodedSize, context.err, &too_large);
    if (too_large) {
        context.err << text::split_problem(path, sevenplus::SplitProblem::file_too_large, 0)
                    << '\n';
        return kUnusable;
    }
    if (!input) return kFailed;
    const std::string name = base_name(path);
    auto set = sevenplus::encode_set(input->bytes, name, input->dos_time, options);
    if (set.problem != sevenplus::SplitProblem::none) {
        context.err << text::split_problem(path, set.problem, options.split.count) << '\n';
        return kUnusable;
    }
    std::vector<NewFile> files;
    std::vector<std::string> names;
    for (const auto& part : set.parts) {
        files.push_back({part.file_name, part.text});
        names.push_back(part.file_name);
    }
    Placed placed = place_new_files(files, {input->identity}, context.ask, context.err);
    if (placed == Placed::written)
        context.out << text::encoded(names, set.split.lines_per_part) << '\n';
    return exit_status_of(placed);
}

}  // namespace karvelon::encoder
