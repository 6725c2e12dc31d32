// The command that users run: the tool with the bundled interpreter as its
// COMSPEC when none is set, and the companion commands first on PATH. The
// installation is found from this program's own file, so a symbolic link to
// it works as well as the file itself. It execs the tool directly: no shell
// and no helper process stand between the operator and the tool.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

// Where libexec/karvelon lies, seen from the folder of this program.
constexpr std::string_view kToLibexec = KARVELON_LAUNCHER_TO_LIBEXEC;

int fail(const std::string& path, int error) {
    const char* reason = error == ENOENT ? "niet gevonden" : std::strerror(error);
    std::fprintf(stderr, "karvelon: kan %s niet starten: %s\n", path.c_str(), reason);
    return error == ENOENT ? 127 : 126;
}

bool starts_with_name(const char* entry, std::string_view name) {
    return std::strncmp(entry, name.data(), name.size()) == 0 && entry[name.size()] == '=';
}

}  // namespace

int main(int /*argc*/, char** argv) {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return fail("/proc/self/exe", errno);
    self[length] = '\0';
    std::string folder(self, static_cast<std::size_t>(length));
    folder.erase(folder.rfind('/') + 1);

    const std::string wanted = folder + std::string(kToLibexec);
    char resolved[PATH_MAX];
    if (::realpath(wanted.c_str(), resolved) == nullptr) return fail(wanted, errno);
    const std::string libexec = resolved;

    // The environment as it came, in its order; only PATH and a missing
    // COMSPEC change.
    const std::string companions = libexec + "/companions";
    std::string path_entry = "PATH=" + companions;
    std::string comspec_entry = "COMSPEC=" + libexec + "/karvelon-cmd";
    std::vector<char*> environment;
    bool comspec_set = false;
    bool path_seen = false;
    for (char** entry = environ; entry && *entry; ++entry) {
        if (starts_with_name(*entry, "COMSPEC")) comspec_set = true;
        if (!path_seen && starts_with_name(*entry, "PATH")) {
            path_seen = true;
            const char* old = *entry + 5;
            if (*old) path_entry.append(":").append(old);
            environment.push_back(path_entry.data());
            continue;
        }
        environment.push_back(*entry);
    }
    if (!path_seen) environment.push_back(path_entry.data());
    if (!comspec_set) environment.push_back(comspec_entry.data());
    environment.push_back(nullptr);

    std::string tool = libexec + "/karvelon";
    argv[0] = tool.data();
    ::execve(tool.c_str(), argv, environment.data());
    return fail(tool, errno);
}
