/*
 * Keeps one program folder for the whole process behind a mutex and resolves data names below it.
 * The folder is settled late: program_dir() fills an empty value from the environment or the
 * built-in default and then keeps it. The switch parser calls set_program_dir() only after the
 * whole argument list has passed, so a rejected command line leaves the folder as it was.
 */
#include "platform/program_dir.hpp"

#include <cstdlib>
#include <mutex>

#include "platform/paths.hpp"

#ifndef VNTA_DEFAULT_PROGRAM_DIR
// Used when the build defines no folder; "." is relative, so it follows the working directory.
#define VNTA_DEFAULT_PROGRAM_DIR "."
#endif

namespace vnta::platform {

namespace {
std::mutex dir_mutex;
std::filesystem::path chosen_dir;
}  // namespace

const std::filesystem::path& program_dir() {
    std::lock_guard lock(dir_mutex);
    if (chosen_dir.empty()) {
        const char* env = std::getenv("VNTA_PROGRAM_DIR");
        chosen_dir = (env && *env) ? env : VNTA_DEFAULT_PROGRAM_DIR;
    }
    return chosen_dir;
}

void set_program_dir(const std::filesystem::path& dir) {
    std::lock_guard lock(dir_mutex);
    chosen_dir = dir;
}

bool take_program_dir_switch(std::vector<std::string>& args, std::string& error) {
    static const std::string name = "--program-dir";
    std::string dir;
    bool given = false;
    for (size_t i = 0; i < args.size();) {
        size_t taken = 0;
        if (args[i] == name) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = name + " needs a folder";
                return false;
            }
            dir = args[i + 1];
            taken = 2;
        } else if (args[i].rfind(name + "=", 0) == 0) {
            dir = args[i].substr(name.size() + 1);
            if (dir.empty()) {
                error = name + " needs a folder";
                return false;
            }
            taken = 1;
        } else {
            // Erasing a switch moves the later arguments down to i, so the index steps on only
            // past an argument that stays.
            ++i;
            continue;
        }
        // Two folders would leave the user guessing which one was used.
        if (given) {
            error = name + " is given twice";
            return false;
        }
        given = true;
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i + taken));
    }
    if (given) set_program_dir(dir);
    return true;
}

std::string program_dir_problem() {
    const std::filesystem::path& dir = program_dir();
    std::error_code ec;
    const auto status = std::filesystem::status(dir, ec);
    // The error_code form reports a missing folder or a failed lookup through the status instead
    // of throwing, so the caller gets a message.
    if (std::filesystem::is_directory(status)) return {};
    if (std::filesystem::exists(status))
        return "the program folder " + dir.string() + " is not a folder";
    return "the program folder " + dir.string() + " does not exist";
}

std::filesystem::path program_path(std::string_view name) {
    return resolve_path(program_dir(), name);
}

std::filesystem::path executable_folder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace vnta::platform
