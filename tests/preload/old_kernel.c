/* Makes uname() report a release below 2, for the start-up refusal test. */
#define _GNU_SOURCE
#include <string.h>
#include <sys/utsname.h>

int uname(struct utsname* name) {
    memset(name, 0, sizeof *name);
    strcpy(name->sysname, "Linux");
    strcpy(name->release, "1.2.13");
    strcpy(name->version, "#1");
    strcpy(name->machine, "i386");
    return 0;
}
