#include <unistd.h>

#include "common/file_access.h"
#include "companions/auto7/command_context.h"
#include "companions/auto7/new_file.h"
#include "companions/auto7/texts.h"
#include "dosname/letter_case.h"
#include "sevenplus/correction_apply.h"
#include "sevenplus/correction_file.h"
#include "sevenplus/data_line.h"
#include "sevenplus/error_report.h"
#include "sevenplus/header_line.h"
#include "sevenplus/kept_index.h"
#include "sevenplus/set_decoder.h"
#include "sevenplus/set_names.h"
#include "sevenplus/words.h"

namespace karvelon::auto7 {

using namespace sevenplus;

namespace {

// What the largest set can need, so that no file makes memory grow past it:
// every line asked for again, each with its mark; every line listed as missing.
constexpr std::size_t kMaxLines = std::size_t{kMaxParts} * kMaxLinesPerPart;
// A code line of 69 characters and its Lnnn mark of five come to 74, so 96 leaves room for blanks
// and line ends. The extra 64 KiB is for everything else in the file.
constexpr std::size_t kMaxCorrectionFile = kMaxLines * 96 + std::size_t{64} * 1024;
constexpr std::size_t kMaxIndexFile = kMaxLines * 8 + 4096;
constexpr std::size_t kMaxKeptData = kMaxLines * kBytesPerLine;

// The index kept for base in the current directory, in whichever case.
std::optional<std::string> find_index(const std::vector<std::string>& names,
                                      const std::string& base) {
    return find_ignoring_case(names, base + ".7ix");
}

std::string with_extension(const std::string& name, std::string_view lower) {
    std::string ext = name.substr(name.size() - 4);
    return name.substr(0, name.size() - 4) + own_extension(lower, dosname::to_lower(ext) != ext);
}

// The directory that karvelon decoded the set in, named after it, when the
// decoding kept there is what a correction saved here was meant for.
std::optional<std::string> kept_in_subdirectory(const std::vector<std::string>& here,
                                                const std::string& base) {
    auto dir = find_ignoring_case(here, base);
    if (!dir) return std::nullopt;
    auto inside = common::list_directory(*dir);
    if (!inside || !find_index(*inside, base)) return std::nullopt;
    return dir;
}

// The correction file found and read, with the names in the current
// directory, where the decoding it is for was kept.
struct FoundCorrection {
    std::vector<std::string> here;
    std::string name;
    Correction correction;
};

// The decoding kept in the current directory: its index and its data.
struct KeptDecoding {
    std::string index_name;
    std::string data_name;
    KeptIndex index;
    std::string data;
};

// The correction file that was named, in any case, read and checked.
StageResult<FoundCorrection> read_correction(const std::string& dir, const std::string& file,
                                             Context& context) {
    auto dir_names = common::list_directory(dir);
    auto here = common::list_directory(".");
    if (!dir_names || !here) {
        context.err << texts::cannot_read(dir, errno) << '\n';
        return kFailed;
    }
    auto cor = find_ignoring_case(*dir_names, file);
    if (!cor) {
        context.err << texts::part_missing(file) << '\n';
        return kUnusable;
    }
    auto content = common::read_file(dir == "." ? *cor : dir + "/" + *cor, kMaxCorrectionFile);
    if (!content.bytes) {
        context.err << texts::cannot_read(*cor, content.error) << '\n';
        return kFailed;
    }
    CorrectionRead read = read_correction_file(*content.bytes);
    switch (read.problem) {
        case CorrectionProblem::no_start:
            context.err << texts::no_correction(*cor) << '\n';
            return kUnusable;
        case CorrectionProblem::bad_form:
            context.err << texts::correction_unreadable(*cor) << '\n';
            return kUnusable;
        case CorrectionProblem::bad_crc:
            context.err << texts::correction_bad_crc(*cor) << '\n';
            return kUnusable;
        case CorrectionProblem::none:
            break;
    }
    return FoundCorrection{std::move(*here), std::move(*cor), std::move(read.correction)};
}

// The decoding kept for the file the correction is for, read and checked.
StageResult<KeptDecoding> read_kept_decoding(const FoundCorrection& found, Context& context) {
    const std::vector<std::string>& here = found.here;
    const std::string& cor = found.name;
    const Correction& correction = found.correction;
    // The decoding was kept under the set's name, which is the correction
    // file's own as a rule, and else the file's 8.3 name.
    const std::string base = cor.substr(0, cor.size() - 4);
    auto index_name = find_index(here, base);
    if (!index_name) {
        std::string short_base =
            dosname::to_lower(correction.short_name.substr(0, correction.short_name.find('.')));
        index_name = find_index(here, short_base);
    }
    if (!index_name) {
        const std::string index = base + with_extension(cor, ".7ix").substr(base.size());
        context.err << texts::no_kept_state(index) << '\n';
        context.err << texts::where_correction_goes(cor, index, kept_in_subdirectory(here, base))
                    << '\n';
        return kUnusable;
    }
    std::string data_name = with_extension(*index_name, ".7mf");
    auto index_bytes = common::read_file(*index_name, kMaxIndexFile);
    auto data_bytes = common::read_file(data_name, kMaxKeptData);
    if (!index_bytes.bytes || !data_bytes.bytes) {
        int error = index_bytes.bytes ? data_bytes.error : index_bytes.error;
        context.err << texts::cannot_read(index_bytes.bytes ? data_name : *index_name, error)
                    << '\n';
        return kFailed;
    }
    auto index = parse_kept_index(*index_bytes.bytes);
    if (!index || data_bytes.bytes->size() != index->size) {
        context.err << texts::kept_state_damaged(index ? data_name : *index_name) << '\n';
        return kUnusable;
    }
    return KeptDecoding{std::move(*index_name), std::move(data_name), std::move(*index),
                        std::move(*data_bytes.bytes)};
}

// Whether the correction is for the decoding kept; asks when only the
// times differ.
bool may_apply(const FoundCorrection& found, const KeptIndex& index, Context& context) {
    const std::string& cor = found.name;
    const Correction& correction = found.correction;
    switch (match_correction(index, correction)) {
        case CorrectionMismatch::none:
            break;
        case CorrectionMismatch::time:
            // The sender's copy may only have been touched or copied without
            // its time; the operator who knows may apply it all the same.
            context.err << texts::correction_other_time(cor, correction.dos_time, index.dos_time)
                        << '\n';
            if (!context.force) {
                common::Answer answer = context.ask(texts::apply_anyway_question());
                if (answer != common::Answer::yes) {
                    context.err << texts::correction_not_applied(
                                       cor, answer == common::Answer::no_terminal)
                                << '\n';
                    return false;
                }
            }
            break;
        default:
            context.err << texts::correction_for_other_file(cor, index.short_name) << '\n';
            return false;
    }
    return true;
}

// The lines of the correction put into the kept decoding, and how many.
void fill_from_correction(const FoundCorrection& found, KeptDecoding& kept, Context& context) {
    // Every footer was damaged: the file gets the time its sender gives.
    if (kept.index.dos_time == 0) kept.index.dos_time = found.correction.dos_time;
    CorrectionResult applied = apply_correction(kept.index, kept.data, found.correction);
    context.out << texts::correction_applied(found.name, applied.filled, applied.unusable) << '\n';
}

// The file made whole is written, and the kept decoding goes once it is.
int write_whole(const KeptDecoding& kept, Context& context) {
    const KeptIndex& index = kept.index;
    int status =
        write_decoded(index.long_name, index.short_name, index.dos_time, true, kept.data, context);
    if (status == kDecoded) {
        unlink(kept.index_name.c_str());
        unlink(kept.data_name.c_str());
    }
    return status;
}

// Keeps what the correction filled and writes the report that asks for the
// lines still missing.
int keep_for_more(const FoundCorrection& found, const KeptDecoding& kept, Context& context) {
    const KeptIndex& index = kept.index;
    ErrorReport report;
    report.short_name = dosname::to_upper(index.short_name);
    report.long_name = index.long_name;
    report.lines_per_part = index.lines_per_part;
    report.size = index.size;
    report.timestamp = found.correction.timestamp;
    for (std::uint32_t n : index.missing)
        report.missing.push_back({n / index.lines_per_part + 1, n % index.lines_per_part, 0});
    const std::string report_name = with_extension(kept.index_name, ".err");
    const std::pair<std::string, std::string> files[] = {
        {kept.data_name, kept.data},
        {kept.index_name, format_kept_index(index)},
        {report_name, format_error_report(report)},
    };
    for (const auto& [name, bytes] : files) {
        if (int error = replace_file(name, bytes)) {
            context.err << texts::cannot_write(name, error) << '\n';
            return kFailed;
        }
    }
    context.err << texts::still_missing(report.missing, report_name) << '\n';
    return kIncomplete;
}

}  // namespace

int correct_set(const std::string& dir, const std::string& file, Context& context) {
    StageResult<FoundCorrection> found = read_correction(dir, file, context);
    if (!found) return found.status();
    StageResult<KeptDecoding> kept = read_kept_decoding(*found, context);
    if (!kept) return kept.status();
    if (!may_apply(*found, kept->index, context)) return kUnusable;
    fill_from_correction(*found, *kept, context);
    if (kept->index.missing.empty()) return write_whole(*kept, context);
    return keep_for_more(*found, *kept, context);
}

}  // namespace karvelon::auto7
