// libFuzzer target for everything auto7 reads from a sender: part files
// (line splitting, header, long-name and footer lines, data lines and their
// repair), correction files and the kept index. It runs under a malloc limit
// of its own: reading must stay in bounded memory whatever arrives.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sevenplus/correction_apply.h"
#include "sevenplus/correction_file.h"
#include "sevenplus/data_line.h"
#include "sevenplus/file_name.h"
#include "sevenplus/kept_index.h"
#include "sevenplus/line_check.h"
#include "sevenplus/line_repair.h"
#include "sevenplus/set_decoder.h"
#include "sevenplus/text_lines.h"

namespace {

bool same(const karvelon::sevenplus::PartResult& a, const karvelon::sevenplus::PartResult& b) {
    return a.problem == b.problem && a.found_part == b.found_part && a.lines == b.lines &&
           a.good == b.good && a.repaired == b.repaired && a.missing == b.missing &&
           a.long_name == b.long_name && a.footer == b.footer;
}

}  // namespace

// No single allocation above 64 MB, and no more than 512 MB in all, unless
// the command line says otherwise.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args(*argv, *argv + *argc);
    static char malloc_limit[] = "-malloc_limit_mb=64";
    static char rss_limit[] = "-rss_limit_mb=512";
    args.insert(args.begin() + 1, {malloc_limit, rss_limit});
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace karvelon::sevenplus;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    SetDecoder decoder;
    PartResult first = decoder.add_part(1, input);
    if (first.problem == PartProblem::none) {
        // The same bytes as part 2 take the other-part and other-set paths.
        if (decoder.header()->parts > 1) decoder.add_part(2, input);
        if (decoder.data().size() != decoder.header()->size) __builtin_trap();
        for (const auto& m : decoder.missing())
            if (m.part == 0 || m.line >= decoder.header()->lines_per_part) __builtin_trap();
        if (output_file_name(decoder.long_name(), decoder.header()->name).find('/') !=
            std::string::npos)
            __builtin_trap();
    }

    for (std::string_view line : split_lines(input)) {
        // The one-pass reader of good lines takes what the checks take.
        auto fast = read_valid_data_line(line);
        auto slow = data_line_valid(line) ? decode_data_line(line) : std::nullopt;
        if (fast.has_value() != slow.has_value() ||
            (fast && (fast->number != slow->number || fast->bytes != slow->bytes)))
            __builtin_trap();
        for (LineKind kind : {LineKind::data, LineKind::control}) {
            if (auto fixed = repair_line(line, kind); fixed && fixed->size() != 69)
                __builtin_trap();
        }
    }

    // The same part read a line at a time in pieces of any size gives the
    // same result as read whole.
    {
        SetDecoder whole;
        const PartResult expected = whole.add_part(1, input);
        const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 97;
        SetDecoder streamed;
        streamed.begin_part(1);
        LineSplitter splitter([&](std::string_view line, bool cut) {
            if (streamed.wants_lines()) streamed.add_line(line, cut);
        });
        for (std::size_t i = 0; i < size; i += piece) splitter.feed(input.substr(i, piece));
        splitter.finish();
        if (!same(streamed.end_part(), expected) || streamed.data() != whole.data() ||
            streamed.missing() != whole.missing())
            __builtin_trap();
    }

    CorrectionRead read = read_correction_file(input);
    if (auto index = parse_kept_index(input)) {
        std::string kept(index->size, '\0');
        apply_correction(*index, kept, read.correction);
        if (kept.size() != index->size) __builtin_trap();
    }
    return 0;
}
