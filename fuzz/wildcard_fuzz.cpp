// The interpreter's wildcard matcher over any pattern and name, checked
// against what must hold whatever the name: every pattern matches itself in
// any case, "*" and "*.*" match every name that is not hidden, and a hidden
// name needs a pattern that starts with ".".
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "dosname/letter_case.h"
#include "dosname/wildcard.h"
#include "fuzz/fuzz_check.h"

using karvelon::fuzz::check;
namespace dosname = karvelon::dosname;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    const std::string pattern = provider.ConsumeRandomLengthString(64);
    const std::string name = provider.ConsumeRemainingBytesAsString();

    const bool matches = dosname::wildcard_match(pattern, name);
    const bool hidden = !name.empty() && name[0] == '.';
    if (hidden && dosname::has_wildcards(pattern)) {
        check(!matches, "a hidden name matches no wildcard pattern");
    }
    if (!hidden && dosname::matches_every_name(pattern)) {
        check(matches, "a pattern said to match every name matches this one");
    }
    if (!dosname::has_wildcards(pattern) && matches) {
        // Without wildcards only the name itself matches, or for "NAME." the
        // name without an extension.
        const bool same = dosname::equals_ignoring_case(pattern, name);
        const bool bare = !pattern.empty() && pattern.back() == '.' &&
                          dosname::equals_ignoring_case(
                              std::string_view(pattern).substr(0, pattern.size() - 1), name);
        check(same || bare, "a pattern without wildcards matches only its own name");
    }
    if (dosname::equals_ignoring_case(pattern, name) &&
        !(hidden && dosname::has_wildcards(pattern))) {
        check(matches, "a name matches itself in any case");
    }

    if (!hidden || !dosname::has_wildcards(name)) {
        check(dosname::wildcard_match(name, name), "every pattern matches itself");
        check(dosname::wildcard_match(name, dosname::to_upper(name)), "matching is blind to case");
    }
    if (!hidden) {
        check(dosname::wildcard_match("*", name), "* matches every visible name");
        check(dosname::wildcard_match("*.*", name), "*.* matches every visible name");
    }
    return 0;
}
