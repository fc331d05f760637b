/* Our stand-ins for the store wrapper library: the 14 plain C functions the game binds by name.
 *
 * Built plain, this is the libVTSteam.so shipped beside the programs: VTSteam_Init answers 0, so
 * the store features are off in every run, and every other function gives its neutral answer.
 *
 * Built with VTSTEAM_TEST (libVTSteamTest.so and its variants, for tests only) it is a store the
 * tests steer through the environment:
 *   VTSTEAM_TEST_INIT     what VTSteam_Init answers (1 when unset);
 *   VTSTEAM_TEST_USER     the user name (VTSteam_GetUserName gives null when unset);
 *   VTSTEAM_TEST_PLAYERS  the number of current players (0 when unset);
 *   VTSTEAM_TEST_STATE    a file holding the unlocked achievements, one id a line (none when
 *                         unset; a set or clear then changes nothing but is accepted);
 *   VTSTEAM_TEST_REFUSE   the first n set or clear calls after VTSteam_Init are refused;
 *   VTSTEAM_TEST_LOG      a file to which every call but VTSteam_RunCallbacks is appended, a line
 *                         each ("SetCallback 0", "GetAchievement ACH_EON", ...).
 * The callbacks fire from VTSteam_RunCallbacks: kind 0 on its first call after VTSteam_Init, kind 1
 * on the first call after each VTSteam_RequestNumberOfCurrentPlayers. The variants leave functions
 * out: VTSTEAM_NO_SET_CALLBACK, VTSTEAM_NO_USER_NAME, VTSTEAM_NO_PLAYERS (both player functions). */
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define VTSTEAM_EXPORT __attribute__((visibility("default")))

typedef void (*vtsteam_callback)(void);

#ifdef VTSTEAM_TEST

enum { max_ids = 64, max_id = 63 };

static vtsteam_callback callbacks[2];
static bool first_run = true;
static bool players_asked = false;
static long refusals = 0;

static void log_call(const char* what, const char* id) {
    const char* path = getenv("VTSTEAM_TEST_LOG");
    if (!path || !*path) return;
    FILE* f = fopen(path, "a");
    if (!f) return;
    fprintf(f, id ? "%s %s\n" : "%s\n", what, id ? id : "");
    fclose(f);
}

/* The unlocked ids of the state file; the count read (at most max_ids). */
static int read_state(char ids[max_ids][max_id + 1]) {
    const char* path = getenv("VTSTEAM_TEST_STATE");
    if (!path || !*path) return 0;
    FILE* f = fopen(path, "r");
    if (!f) return 0;
    int n = 0;
    char line[256];
    while (n < max_ids && fgets(line, sizeof line, f)) {
        line[strcspn(line, "\r\n")] = 0;
        if (!*line) continue;
        strncpy(ids[n], line, max_id);
        ids[n][max_id] = 0;
        ++n;
    }
    fclose(f);
    return n;
}

static void write_state(char ids[max_ids][max_id + 1], int n) {
    const char* path = getenv("VTSTEAM_TEST_STATE");
    if (!path || !*path) return;
    FILE* f = fopen(path, "w");
    if (!f) return;
    for (int i = 0; i < n; ++i) fprintf(f, "%s\n", ids[i]);
    fclose(f);
}

static int find_id(char ids[max_ids][max_id + 1], int n, const char* id) {
    for (int i = 0; i < n; ++i)
        if (strncmp(ids[i], id, max_id) == 0) return i;
    return -1;
}

static bool refused(void) {
    if (refusals <= 0) return false;
    --refusals;
    return true;
}

static long env_number(const char* name, long fallback) {
    const char* text = getenv(name);
    return text && *text ? strtol(text, NULL, 10) : fallback;
}

VTSTEAM_EXPORT int32_t VTSteam_Init(void) {
    log_call("Init", NULL);
    callbacks[0] = callbacks[1] = NULL;
    first_run = true;
    players_asked = false;
    refusals = env_number("VTSTEAM_TEST_REFUSE", 0);
    return (int32_t)env_number("VTSTEAM_TEST_INIT", 1);
}

VTSTEAM_EXPORT void VTSteam_Shutdown(void) { log_call("Shutdown", NULL); }

#ifndef VTSTEAM_NO_USER_NAME
VTSTEAM_EXPORT const char* VTSteam_GetUserName(void) {
    log_call("GetUserName", NULL);
    return getenv("VTSTEAM_TEST_USER");
}
#endif

VTSTEAM_EXPORT void VTSteam_RunCallbacks(void) {
    if (first_run) {
        first_run = false;
        if (callbacks[0]) callbacks[0]();
    } else if (players_asked) {
        players_asked = false;
        if (callbacks[1]) callbacks[1]();
    }
}

#ifndef VTSTEAM_NO_SET_CALLBACK
VTSTEAM_EXPORT void VTSteam_SetCallback(vtsteam_callback callback, int32_t kind) {
    char text[16];
    snprintf(text, sizeof text, "%d", (int)kind);
    log_call("SetCallback", text);
    if (kind == 0 || kind == 1) callbacks[kind] = callback;
}
#endif

VTSTEAM_EXPORT bool VTSteam_GetAchievement(const char* id, uint8_t* achieved) {
    log_call("GetAchievement", id);
    char ids[max_ids][max_id + 1];
    const int n = read_state(ids);
    if (achieved) *achieved = find_id(ids, n, id) >= 0 ? 1 : 0;
    return true;
}

VTSTEAM_EXPORT bool VTSteam_SetAchievement(const char* id) {
    log_call("SetAchievement", id);
    if (refused()) return false;
    char ids[max_ids][max_id + 1];
    int n = read_state(ids);
    if (find_id(ids, n, id) < 0 && n < max_ids) {
        strncpy(ids[n], id, max_id);
        ids[n][max_id] = 0;
        ++n;
    }
    write_state(ids, n);
    return true;
}

VTSTEAM_EXPORT bool VTSteam_ClearAchievement(const char* id) {
    log_call("ClearAchievement", id);
    if (refused()) return false;
    char ids[max_ids][max_id + 1];
    int n = read_state(ids);
    const int at = find_id(ids, n, id);
    if (at >= 0) {
        for (int i = at; i + 1 < n; ++i) memcpy(ids[i], ids[i + 1], sizeof ids[i]);
        --n;
        write_state(ids, n);
    }
    return true;
}

#ifndef VTSTEAM_NO_PLAYERS
VTSTEAM_EXPORT void VTSteam_RequestNumberOfCurrentPlayers(void) {
    log_call("RequestNumberOfCurrentPlayers", NULL);
    players_asked = true;
}

VTSTEAM_EXPORT int32_t VTSteam_GetNumberOfCurrentPlayers(void) {
    return (int32_t)env_number("VTSTEAM_TEST_PLAYERS", 0);
}
#endif

#else /* the shipped library: the store features stay off */

VTSTEAM_EXPORT int32_t VTSteam_Init(void) { return 0; }
VTSTEAM_EXPORT void VTSteam_Shutdown(void) {}
VTSTEAM_EXPORT const char* VTSteam_GetUserName(void) { return NULL; }
VTSTEAM_EXPORT void VTSteam_RunCallbacks(void) {}
VTSTEAM_EXPORT void VTSteam_SetCallback(vtsteam_callback callback, int32_t kind) {
    (void)callback;
    (void)kind;
}
VTSTEAM_EXPORT bool VTSteam_GetAchievement(const char* id, uint8_t* achieved) {
    (void)id;
    if (achieved) *achieved = 0;
    return false;
}
VTSTEAM_EXPORT bool VTSteam_SetAchievement(const char* id) {
    (void)id;
    return false;
}
VTSTEAM_EXPORT bool VTSteam_ClearAchievement(const char* id) {
    (void)id;
    return false;
}
VTSTEAM_EXPORT void VTSteam_RequestNumberOfCurrentPlayers(void) {}
VTSTEAM_EXPORT int32_t VTSteam_GetNumberOfCurrentPlayers(void) { return 0; }

#endif

/* Bound by the game, never called: kept with neutral answers. */
VTSTEAM_EXPORT int32_t VTSteam_GetMediumAvatar(void) { return 0; }
VTSTEAM_EXPORT int32_t VTSteam_GetAvatar(void) { return 0; }
VTSTEAM_EXPORT bool VTSteam_GetImageSize(void) { return false; }
VTSTEAM_EXPORT const char* VTSteam_GetAchievementDisplayAttribute(void) { return ""; }
