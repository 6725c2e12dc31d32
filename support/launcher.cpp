// The command that users run: the tool with the bundled interpreter as its
// COMSPEC when none is set, and the companion commands first on PATH. The
// installation is found from this program's own file, so a symbolic link to
// it works as well as the file itself. It execs the tool directly: no shell
// and no helper process stand between the operator and the tool.
//
// Where the build allows (KARVELON_FREESTANDING), it is built without the C
// library, on the few system calls below: a C library's own start-up costs
// as much as the rest of this program, and the tool pays its own after it.
#include <asm/unistd.h>
#include <fcntl.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstddef>

#include "support/raw_system_call.h"

#if !KARVELON_FREESTANDING
#include <unistd.h>
extern char** environ;
#endif

namespace {

// Where libexec/karvelon lies, seen from the folder of this program.
constexpr char kToLibexec[] = KARVELON_LAUNCHER_TO_LIBEXEC;
constexpr std::size_t kPathMax = 4096;

// The system calls, as the kernel returns them: a negative errno on failure.
#if KARVELON_FREESTANDING && KARVELON_HAS_RAW_SYSTEM_CALL
using karvelon::raw::system_call;
#elif !KARVELON_FREESTANDING
long system_call(long number, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0,
                 long f = 0) {
    const long result = ::syscall(number, a, b, c, d, e, f);
    return result == -1 ? -errno : result;
}
#else
#error "no system call layer for this processor; build without KARVELON_FREESTANDING"
#endif

using karvelon::raw::kMapMemory;

template <typename T>
long as_argument(T* pointer) {
    return reinterpret_cast<long>(pointer);
}

std::size_t length(const char* text) {
    std::size_t n = 0;
    while (text[n] != '\0') ++n;
    return n;
}

// A text built into memory that was sized for it beforehand.
class Text {
  public:
    explicit Text(char* at) : start_(at), end_(at) {}
    Text& add(const char* text, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) *end_++ = text[i];
        *end_ = '\0';
        return *this;
    }
    Text& add(const char* text) { return add(text, length(text)); }
    char* c_str() const { return start_; }
    std::size_t size() const { return static_cast<std::size_t>(end_ - start_); }
    char* end() const { return end_ + 1; }

  private:
    char* start_;
    char* end_;
};

// The name is NAME in a "NAME=value" entry.
bool names(const char* entry, const char* name) {
    std::size_t i = 0;
    for (; name[i] != '\0'; ++i) {
        if (entry[i] != name[i]) return false;
    }
    return entry[i] == '=';
}

const char* reason(long error) {
    switch (error) {
        case ENOENT:
            return "niet gevonden";
        case EACCES:
            return "geen toegang";
        case ENOEXEC:
            return "geen programma voor dit systeem";
        case ENOTDIR:
            return "een deel van de naam is geen map";
        case ENOMEM:
        case E2BIG:
            return "te weinig geheugen";
        default:
            return "systeemfout";
    }
}

int fail(const char* path, long error) {
    char message[kPathMax + 128];
    Text text(message);
    text.add("karvelon: kan ").add(path).add(" niet starten: ").add(reason(error)).add("\n");
    system_call(__NR_write, 2, as_argument(message), static_cast<long>(text.size()));
    return error == ENOENT ? 127 : 126;
}

bool same(const char* a, const char* b) {
    std::size_t i = 0;
    for (; a[i] != '\0' && a[i] == b[i]; ++i) {
    }
    return a[i] == b[i];
}

// All of text to descriptor fd; false when it cannot be written.
bool write_all(int fd, const char* text, std::size_t n) {
    while (n > 0) {
        const long written = system_call(__NR_write, fd, as_argument(text), static_cast<long>(n));
        if (written == -EINTR) continue;
        if (written <= 0) return false;
        text += written;
        n -= static_cast<std::size_t>(written);
    }
    return true;
}

constexpr char kUsage[] = "Gebruik: karvelon [--help | --version]\n";
constexpr char kHelp[] =
    "Zonder argument begint de dialoog: een ontvangen 7PLUS-bestandsset decoderen\n"
    "en het archief uitpakken. Alles daarover: man karvelon\n";
constexpr char kVersion[] = "karvelon " KARVELON_VERSION "\n";

// The tool itself reads no command line; the launcher answers the two
// questions that every program answers and refuses anything else, so that a
// mistyped option never starts the dialogue. -1: no argument, go on.
int answer_arguments(char** argv) {
    if (argv[0] == nullptr || argv[1] == nullptr) return -1;
    if (argv[2] == nullptr && same(argv[1], "--help")) {
        return write_all(1, kUsage, sizeof kUsage - 1) && write_all(1, kHelp, sizeof kHelp - 1) ? 0
                                                                                                : 1;
    }
    if (argv[2] == nullptr && same(argv[1], "--version")) {
        return write_all(1, kVersion, sizeof kVersion - 1) ? 0 : 1;
    }
    char message[kPathMax + 128];
    Text text(message);
    if (argv[2] != nullptr) {
        text.add("karvelon: te veel argumenten\n");
    } else {
        // A long argument is cut: the line says which one, not all of it.
        std::size_t n = length(argv[1]);
        if (n > kPathMax) n = kPathMax;
        text.add("karvelon: onbekend argument: ").add(argv[1], n).add("\n");
    }
    text.add(kUsage);
    write_all(2, text.c_str(), text.size());
    return 2;
}

int launch(char** argv, char** environment) {
    if (const int answered = answer_arguments(argv); answered >= 0) return answered;
    char self[kPathMax];
    const long self_length = system_call(__NR_readlinkat, AT_FDCWD, as_argument("/proc/self/exe"),
                                         as_argument(self), kPathMax - 1);
    if (self_length <= 0) return fail("/proc/self/exe", -self_length);
    std::size_t folder_end = static_cast<std::size_t>(self_length);
    while (folder_end > 0 && self[folder_end - 1] != '/') --folder_end;

    // The kernel names this program's file with no symbolic link and no ".."
    // in it, so each leading ".." of the way to libexec is the folder above,
    // taken off by hand: no lookup is needed for it.
    const char* rest = kToLibexec;
    while (rest[0] == '.' && rest[1] == '.' && (rest[2] == '/' || rest[2] == '\0')) {
        if (folder_end > 1) {
            --folder_end;
            while (folder_end > 0 && self[folder_end - 1] != '/') --folder_end;
        }
        rest += rest[2] == '/' ? 3 : 2;
    }
    char libexec_buffer[2 * kPathMax];
    Text libexec_text(libexec_buffer);
    libexec_text.add(self, folder_end).add(rest);
    // "prefix/" and nothing after it: the folder itself, without its slash.
    if (libexec_text.size() > 1 && libexec_text.c_str()[libexec_text.size() - 1] == '/') {
        libexec_text.c_str()[libexec_text.size() - 1] = '\0';
    }
    const char* libexec = libexec_text.c_str();

    // Room for the environment as it came, in its order, with PATH changed
    // and COMSPEC added when missing, and for the two new entries.
    std::size_t entries = 0;
    std::size_t old_path = 0;
    for (char** entry = environment; *entry != nullptr; ++entry, ++entries) {
        if (old_path == 0 && names(*entry, "PATH")) old_path = length(*entry);
    }
    const std::size_t room = (entries + 3) * sizeof(char*) + old_path + 3 * kPathMax + 256;
    const long memory = system_call(kMapMemory, 0, static_cast<long>(room), PROT_READ | PROT_WRITE,
                                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory < 0) return fail(libexec, -memory);
    auto** new_environment = reinterpret_cast<char**>(memory);
    char* strings = reinterpret_cast<char*>(new_environment + entries + 3);

    Text path_entry(strings);
    path_entry.add("PATH=").add(libexec).add("/companions");
    Text comspec_entry(path_entry.c_str() + path_entry.size() + 1 + old_path + 1);
    comspec_entry.add("COMSPEC=").add(libexec).add("/karvelon-cmd");
    Text tool(comspec_entry.end());
    tool.add(libexec).add("/karvelon");

    std::size_t out = 0;
    bool comspec_set = false;
    bool path_seen = false;
    for (char** entry = environment; *entry != nullptr; ++entry) {
        if (names(*entry, "COMSPEC")) comspec_set = true;
        if (!path_seen && names(*entry, "PATH")) {
            path_seen = true;
            const char* value = *entry + 5;
            if (*value != '\0') path_entry.add(":").add(value);
            new_environment[out++] = path_entry.c_str();
            continue;
        }
        new_environment[out++] = *entry;
    }
    if (!path_seen) new_environment[out++] = path_entry.c_str();
    if (!comspec_set) new_environment[out++] = comspec_entry.c_str();
    new_environment[out] = nullptr;

    argv[0] = tool.c_str();
    const long error = system_call(__NR_execve, as_argument(tool.c_str()), as_argument(argv),
                                   as_argument(new_environment));
    return fail(tool.c_str(), -error);
}

}  // namespace

#if KARVELON_FREESTANDING
// What the compiler may call for copies and fills even here.
extern "C" void* memcpy(void* to, const void* from, std::size_t n) {
    auto* t = static_cast<unsigned char*>(to);
    const auto* f = static_cast<const unsigned char*>(from);
    for (std::size_t i = 0; i < n; ++i) t[i] = f[i];
    return to;
}
extern "C" void* memset(void* to, int value, std::size_t n) {
    auto* t = static_cast<unsigned char*>(to);
    for (std::size_t i = 0; i < n; ++i) t[i] = static_cast<unsigned char>(value);
    return to;
}

// The process starts here, with the stack as the kernel left it: the
// argument count, the arguments, a null, the environment, a null.
extern "C" [[noreturn]] void karvelon_launcher_start(long* stack) {
    auto** argv = reinterpret_cast<char**>(stack + 1);
    char** environment = argv + stack[0] + 1;
    const int status = launch(argv, environment);
    system_call(__NR_exit_group, status);
    __builtin_unreachable();
}
#if defined(__x86_64__)
__asm__(
    ".globl _start\n_start:\n  xor %rbp, %rbp\n  mov %rsp, %rdi\n  and $-16, %rsp\n"
    "  call karvelon_launcher_start\n");
#elif defined(__aarch64__)
__asm__(".globl _start\n_start:\n  mov x29, #0\n  mov x0, sp\n  bl karvelon_launcher_start\n");
#elif defined(__arm__)
// In ARM code whichever the compiler's own is; the stack is 8-byte aligned
// as the kernel leaves it.
__asm__(
    ".text\n.arm\n.globl _start\n.type _start, %function\n_start:\n  mov fp, #0\n  mov lr, #0\n"
    "  mov r0, sp\n  bl karvelon_launcher_start\n"
#if defined(__thumb__)
    ".thumb\n"
#endif
);
#endif
#else
int main(int /*argc*/, char** argv) {
    return launch(argv, environ);
}
#endif
