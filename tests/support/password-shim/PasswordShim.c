/* Preloaded into dante-server by the proxy tests: answers the system
   password lookups for one test user named by the environment (MJ_SHIM_USER,
   with the crypt hash MJ_SHIM_HASH), so that SOCKS5 user/password checks run
   without touching the system's own password files. Every other name goes to
   the C library. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pwd.h>
#include <shadow.h>
#include <stdlib.h>
#include <string.h>

static int IsTestUser(const char* name)
{
    const char* user = getenv("MJ_SHIM_USER");
    return name && user && strcmp(name, user) == 0;
}

struct passwd* getpwnam(const char* name)
{
    static struct passwd entry;
    if (IsTestUser(name)) {
        entry.pw_name = (char*)name;
        entry.pw_passwd = (char*)"x";
        entry.pw_uid = 65534;
        entry.pw_gid = 65534;
        entry.pw_gecos = (char*)"";
        entry.pw_dir = (char*)"/nonexistent";
        entry.pw_shell = (char*)"/bin/false";
        return &entry;
    }
    struct passwd* (*real)(const char*) = (struct passwd * (*)(const char*)) dlsym(RTLD_NEXT, "getpwnam");
    return real ? real(name) : NULL;
}

struct spwd* getspnam(const char* name)
{
    static struct spwd entry;
    if (IsTestUser(name)) {
        memset(&entry, 0, sizeof entry);
        entry.sp_namp = (char*)name;
        entry.sp_pwdp = getenv("MJ_SHIM_HASH");
        entry.sp_lstchg = -1;
        entry.sp_min = -1;
        entry.sp_max = -1;
        entry.sp_warn = -1;
        entry.sp_inact = -1;
        entry.sp_expire = -1;
        return &entry;
    }
    struct spwd* (*real)(const char*) = (struct spwd * (*)(const char*)) dlsym(RTLD_NEXT, "getspnam");
    return real ? real(name) : NULL;
}
