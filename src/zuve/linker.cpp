/*
 * Completes compiled code by writing, for each recorded identifier use, the instruction that its
 * name turned out to need. link_script walks the list zuve_ident_uses twice: resolve_all_uses
 * first gives every plain name its entry, then patch_ident_use picks an opcode from the kind of
 * use and the kind of entry and overwrites four words of zuve_code. The passes can't be merged,
 * because patching an argument looks at the entry of the call around it. Names beginning with "@"
 * carry a number and skip the resolving pass.
 */
#include "zuve/linker.hpp"

#include <charconv>
#include <string>

#include "platform/error.hpp"
#include "zuve/instruction_set.hpp"
#include "zuve/lexer.hpp"
#include "zuve/name_hooks.hpp"

namespace vnta {

namespace {

// The number of an "@" name (an engine variable or built-in); -1 for a malformed one.
int32_t at_number(const tuse& use) {
    // The name must begin with "@", as the first character is skipped unseen. "@12" gives 12; "@"
    // and "@1x" give -1.
    int32_t number = -1;
    const char* begin = use.name.data() + 1;
    const char* end = use.name.data() + use.name.size();
    auto [ptr, ec] = std::from_chars(begin, end, number);
    return ec == std::errc() && ptr == end ? number : -1;
}

bool is_at_name(const tuse& use) { return !use.name.empty() && use.name[0] == '@'; }

[[noreturn]] void fail(const tuse& use, const std::string& text) { raise_link_error(use.module_number, use.line, text); }

// An instruction takes four words, so the last allowed position is zuve_code_capacity - 4.
// Operands left out are written as 0, replacing whatever the words held.
void write(const tuse& use, int32_t opcode, int32_t a = 0, int32_t b = 0, int32_t c = 0) {
    if (use.code_position < 0 || use.code_position > zuve_code_capacity - 4)
        throw Exception("Identifier use '" + use.name + "' outside the code array");
    auto at = static_cast<size_t>(use.code_position);
    zuve_code[at] = opcode;
    zuve_code[at + 1] = a;
    zuve_code[at + 2] = b;
    zuve_code[at + 3] = c;
}

// The instruction families that address a slot: by the depth d of the scope that holds the
// entry, the global, export and local areas, or a frame at the use's distance.
struct SlotOps {
    // value_ops loads what the slot holds, address_ops a reference to the slot, and through_ops
    // the value behind a reference that the slot holds.
    int32_t global, exported, local, frame;
};
constexpr SlotOps value_ops{zuve_op::LD_GLOB, zuve_op::LD_EXP, zuve_op::LD_LOC, zuve_op::LD_VAR};
constexpr SlotOps address_ops{zuve_op::LD_ADDR_GLOB, zuve_op::LD_ADDR_EXP, zuve_op::LD_ADDR_LOC, zuve_op::LD_ADDR_VAR};
constexpr SlotOps through_ops{zuve_op::LD_FROM_GLOB, zuve_op::LD_FROM_EXP, zuve_op::LD_FROM_LOC, zuve_op::LD_FROM_VAR};

void write_slot(const tuse& use, const tzuveident& entry, const SlotOps& ops) {
    int32_t d = entry.owner->depth;
    switch (d) {
        case 0: write(use, ops.global, entry.value); break;
        case 1: write(use, ops.exported, entry.value); break;
        case 2: write(use, ops.local, entry.value); break;
        // Depths from 3 up are frames, addressed by how many scopes lie between use and owner: a
        // use at depth 4 of an entry at depth 3 has distance 1, and one in the owning scope has 0.
        default: write(use, ops.frame, use.scope->depth - d, entry.value); break;
    }
}

void write_call(const tuse& use, const tzuveident& function) {
    int32_t d = function.owner->depth;
    // Functions owned at depth 0, 1 or 2 all get 0 as second operand; one owned at depth 3 gets 1.
    write(use, zuve_op::CALL, function.value, d > 1 ? d - 2 : 0, function.parameter_count);
}

// Whether the use is an argument whose parameter is passed by reference.
bool in_var_argument_position(const tuse& use) {
    // Positions count from 1, so the lookups below subtract 1. For a plain call the entry must be
    // resolved already; a null entry would count as passing by value. A position past the end of
    // the signature or of by_reference counts as by value too.
    const tuse* call = use.enclosing_call;
    int32_t position = use.argument_position;
    if (!call || position < 1) return false;
    if (call->use_kind == use_builtin) {
        std::string signature = builtin_function_signature(at_number(*call));
        return static_cast<size_t>(position) <= signature.size() && signature[static_cast<size_t>(position) - 1] == 'v';
    }
    const tzuveident* function = call->entry;
    if (!function || function->kind != ident_function) return false;
    return static_cast<size_t>(position) <= function->by_reference.size() &&
           function->by_reference[static_cast<size_t>(position) - 1];
}

bool addressable_argument(const tuse& use, size_t i) { return i < use.addressable.size() && use.addressable[i]; }

void patch_engine_variable(const tuse& use) {
    int32_t number = at_number(use);
    if (use.use_kind == use_address) {
        write(use, zuve_op::LD_ADDR_VTVAR, number);
    } else if (in_var_argument_position(use)) {
        // A function could store through the reference it receives, so a read-only variable is
        // refused here, although reading its value elsewhere is allowed.
        if (engine_variable_read_only(number))
            fail(use, "read only variable " + std::to_string(number) + " used as var parameter");
        write(use, zuve_op::LD_ADDR_VTVAR, number);
    } else {
        write(use, zuve_op::LD_VTVAR, number);
    }
}

}  // namespace

// The counts must be equal, and an argument for a by-reference parameter must be addressable; one
// without an entry in use.addressable counts as not addressable.
bool function_args_match(const tuse& use, const tzuveident& function) {
    if (use.argument_count != function.parameter_count) return false;
    for (size_t i = 0; i < function.by_reference.size(); ++i)
        if (function.by_reference[i] && !addressable_argument(use, i)) return false;
    return true;
}

bool builtin_args_match(const tuse& use, int32_t number) {
    std::string signature = builtin_function_signature(number);
    // The signature has one letter per argument. A negative count is turned away first, since the
    // cast would make it a huge number.
    if (use.argument_count < 0 || static_cast<size_t>(use.argument_count) != signature.size()) return false;
    for (size_t i = 0; i < signature.size(); ++i)
        if (signature[i] == 'v' && !addressable_argument(use, i)) return false;
    return true;
}

void resolve_all_uses() {
    for (tuse* use = zuve_ident_uses; use; use = use->next) {
        if (is_at_name(*use)) continue;
        // The entry is stored in the use itself, where patching finds it. The first unknown name
        // in list order ends linking before any instruction is patched.
        use->entry = resolve_ident_use(*use);
        if (!use->entry) fail(*use, "undefined identifier '" + use->name + "'");
    }
}

void patch_ident_use(const tuse& use) {
    if (is_at_name(use)) {
        if (use.use_kind == use_builtin) {
            int32_t number = at_number(use);
            if (!builtin_args_match(use, number))
                fail(use, "type of vt function '" + builtin_function_name(number) + "' don't match");
            write(use, zuve_op::CALL_VT, number);
        } else if (use.use_kind == use_value || use.use_kind == use_address) {
            patch_engine_variable(use);
        } else {
            throw Exception("Unexpected use of '" + use.name + "'");
        }
        return;
    }

    const tzuveident* entry = use.entry;
    if (!entry) fail(use, "undefined identifier '" + use.name + "'");
    const std::string& name = use.name;
    switch (use.use_kind) {
        case use_call:
            if (entry->kind != ident_function) fail(use, "variable '" + name + "' used as a function");
            if (!function_args_match(use, *entry)) fail(use, "type of function '" + name + "' don't match");
            write_call(use, *entry);
            break;
        case use_address:
            if (entry->kind == ident_function) fail(use, "function '" + name + "' used as left value");
            // A by-reference parameter's slot already holds a reference to the caller's variable,
            // so its content is the address wanted; address_ops would refer to the parameter's own
            // slot instead.
            write_slot(use, *entry, entry->kind == ident_var_parameter ? value_ops : address_ops);
            break;
        case use_value: {
            bool var_position = in_var_argument_position(use);
            if (entry->kind == ident_function) {
                // A function named as a value becomes a call. It is matched against a default tuse
                // rather than the use's own argument fields, and its result has no slot to refer
                // to, hence the refusal as a var parameter.
                tuse bare;
                if (!function_args_match(bare, *entry)) fail(use, "function '" + name + "' type don't match");
                if (var_position) fail(use, "function '" + name + "' used as var parameter");
                write_call(use, *entry);
            } else if (entry->kind == ident_var_parameter) {
                // Passing a by-reference parameter on to another one hands over the same
                // reference; in other places the value behind it is read.
                write_slot(use, *entry, var_position ? value_ops : through_ops);
            } else {
                write_slot(use, *entry, var_position ? address_ops : value_ops);
            }
            break;
        }
        default: throw Exception("Unexpected use of '" + name + "'");
    }
}

// Failures leave as exceptions, so the result is never false. A throw during the second pass
// leaves the uses before it patched and the later ones not.
bool link_script() {
    resolve_all_uses();
    for (const tuse* use = zuve_ident_uses; use; use = use->next) patch_ident_use(*use);
    // The starts of the instructions, for the code positions that saved threads bring back.
    // Compiled code is sound; what the check finds stays for the caller (zuve_code_problem).
    verify_zuve_code();
    return true;
}

}  // namespace vnta
