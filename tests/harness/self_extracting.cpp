/*
 * Builds an archive file for tests, optionally with a DOS stub in front of it. LZH archives are
 * put together in memory, while ZIP and ARJ archives are made by running the system archivers on
 * member files in a scratch directory. Failures of those archivers come back as text, and an empty
 * string means success.
 */
#include "tests/harness/self_extracting.h"

#include "tests/harness/dos_archives.h"
#include "tests/harness/files.h"
#include "tests/harness/run_process.h"
#include "tests/harness/temporary_directory.h"

namespace karvelon::testing_support {

namespace fs = std::filesystem;

namespace {

// Runs a Debian archiver in directory; empty on success, else its output.
std::string archiver(std::vector<std::string> argv, const fs::path& directory) {
    process::ProcessOptions options;
    options.argv = std::move(argv);
    options.environment = process::current_environment();
    options.working_directory = directory;
    process::ProcessResult result = process::run_process(options);
    // A timeout also ends up as a failure, because exited() is false then.
    if (result.exited() && result.exit_code() == 0) return {};
    return options.argv[0] + " failed: " + result.output;
}

}  // namespace

std::string make_self_extracting(ArchiveFormat format,
                                 const std::vector<std::pair<std::string, std::string>>& members,
                                 const fs::path& target, std::size_t stub_size) {
    // A stub_size of 0 yields the bare archive.
    const std::string stub = stub_size == 0 ? std::string() : dos_archives::dos_stub(stub_size);
    if (format == ArchiveFormat::lzh) {
        std::string archive;
        for (const auto& [name, bytes] : members) archive += dos_archives::lzh_member(name, bytes);
        // A zero byte where the next header would begin marks the end of an LZH archive. It is
        // added as a char, since a "\0" literal would append nothing.
        write_file(target, stub + archive + '\0');
        return {};
    }
    TemporaryDirectory scratch;
    std::vector<std::string> names;
    for (const auto& [name, bytes] : members) {
        // The archiver runs in this directory, so the bare names on its command line find these
        // files and are stored without the scratch path.
        write_file(scratch.path() / name, bytes);
        names.push_back(name);
    }
    const fs::path plain = scratch.path() / (format == ArchiveFormat::zip ? "p.zip" : "p.arj");
    std::vector<std::string> argv = format == ArchiveFormat::zip
                                        ? std::vector<std::string>{"/usr/bin/zip", "-q", "-X"}
                                        : std::vector<std::string>{"/usr/bin/arj", "a"};
    argv.push_back(plain.string());
    argv.insert(argv.end(), names.begin(), names.end());
    if (std::string failed = archiver(argv, scratch.path()); !failed.empty()) return failed;
    write_file(target, stub + read_file(plain));
    // ZIP offsets count from the start of the file, so a stub of 1000 bytes leaves them 1000 too
    // low until zip -A adjusts them. This run also has scratch as its working directory, so target
    // has to be an absolute path.
    if (format == ArchiveFormat::zip && stub_size != 0) {
        return archiver({"/usr/bin/zip", "-q", "-A", target.string()}, scratch.path());
    }
    return {};
}

}  // namespace karvelon::testing_support
