/*
 * Gives each opcode its name and length and checks linked code before it runs. The operand count
 * drives every walk over the code, since an instruction's length follows from its opcode alone.
 * Verification marks where instructions start, then tests jump and call targets against those
 * marks. The marks and the problem text stay in file state until the next verification, so later
 * questions about a position refer to the code as it was then.
 */
#include "zuve/instruction_set.hpp"

#include <algorithm>
#include <vector>

namespace vnta {

const std::array<std::string_view, zuve_opcode_count> zuve_instruction_names = {
    "IFFALSE", "IFTRUE", "GO", "TICKTEST", "ENABLE", "DISABLE", "ENABLE_MARKED", "DISABLE_MARKED",
    "MARK", "SYNC", "ASYNC", "PLUS", "MINUS", "NEG", "MUL", "DIV", "MOD", "DIVREAL", "INC", "DEC",
    "EQUAL", "LESS", "LESSEQUAL", "GREATER", "GREATEREQUAL", "NONEQUAL", "AND", "OR", "XOR", "NOT",
    "LAND", "LOR", "LXOR", "LNOT", "EMPTY", "LIST", "ADD", "STR", "ARRAY", "TIME", "IN", "UNION",
    "ISECT", "DIFF", "DOUBLE", "PUSH", "POP", "FOR_IN", "FOR_TO", "FOR_DOWNTO", "PPUSH", "PPOPN",
    "LD_GLOB", "LD_EXP", "LD_LOC", "LD_VTVAR", "LD_VAR", "LD_FROM_GLOB", "LD_FROM_EXP",
    "LD_FROM_LOC", "LD_FROM_VTVAR", "LD_FROM_VAR", "LD_ADDR_GLOB", "LD_ADDR_EXP", "LD_ADDR_LOC",
    "LD_ADDR_VTVAR", "LD_ADDR_VAR", "ST_TO_ADDR", "LD_INT", "LD_REAL", "LD_STRING", "CALL_VT",
    "CALL", "RET", "END", "NOP", "NOP2", "NOP3", "NOP4", "NOP5", "NOP6",
};

ZuveCodeArray zuve_code;
int32_t zuve_code_count = 0;

// The last case turns a digit into its value: NOP6 has the letter "5" and so takes five operand
// words, six with its opcode.
int32_t zuve_operand_count(int32_t opcode) {
    if (opcode < 1 || opcode > zuve_opcode_count) return 0;
    char letter = zuve_instruction_formats[static_cast<size_t>(opcode - 1)];
    switch (letter) {
        case 'i':
        case 's': return 1;
        case 'r': return 2;
        case '#':
        case '$':
        case '%': return 3;
        case '-': return 0;
        default: return letter - '0';
    }
}

std::string_view zuve_instruction_name(int32_t opcode) {
    if (opcode < 1 || opcode > zuve_opcode_count) return {};
    return zuve_instruction_names[static_cast<size_t>(opcode - 1)];
}

namespace {

// One flag per code position of the code last verified, and what that check found wrong.
std::vector<bool> instruction_starts;
std::string last_problem;

// Before the first verification the flags are empty, so no position counts as a start.
bool is_start(int32_t position) {
    return position >= 0 && static_cast<size_t>(position) < instruction_starts.size() &&
           instruction_starts[static_cast<size_t>(position)];
}

std::string find_code_problem() {
    const int32_t count = zuve_code_count;
    // Reading through the const reference leaves the change count alone, so the check does not
    // make the decoded form out of date.
    const ZuveCodeArray& code = zuve_code;
    instruction_starts.assign(static_cast<size_t>(std::max(count, 0)), false);
    for (int32_t p = 0; p < count; p += 1 + zuve_operand_count(code[static_cast<size_t>(p)])) {
        const int32_t op = code[static_cast<size_t>(p)];
        if (op < 1 || op > zuve_opcode_count) return "no instruction code " + std::to_string(op) + " at " + std::to_string(p);
        // Compares with the words left after the opcode: a GO in the last word of the code needs 1
        // and has 0.
        if (zuve_operand_count(op) > count - p - 1)
            return std::string(zuve_instruction_name(op)) + " at " + std::to_string(p) + " runs past the end of the code";
        instruction_starts[static_cast<size_t>(p)] = true;  // the starts before a fault stand
    }
    // A second pass, because a forward jump's target is marked only once the first has reached it.
    // The first pass has already shown that all operands lie inside the code.
    for (int32_t p = 0; p < count; p += 1 + zuve_operand_count(code[static_cast<size_t>(p)])) {
        const int32_t op = code[static_cast<size_t>(p)];
        if (op != zuve_op::IFFALSE && op != zuve_op::IFTRUE && op != zuve_op::GO && op != zuve_op::CALL) continue;
        // In all four instructions the target is the first operand. A GO at 0 with target 1 fails,
        // since position 1 is its own operand word.
        const int32_t target = code[static_cast<size_t>(p + 1)];
        if (!is_start(target))
            return std::string(zuve_instruction_name(op)) + " at " + std::to_string(p) + " to " + std::to_string(target) +
                   ", which starts no instruction";
    }
    return {};
}

}  // namespace

std::string verify_zuve_code() {
    last_problem = find_code_problem();
    return last_problem;
}

const std::string& zuve_code_problem() { return last_problem; }

bool zuve_instruction_start(int32_t position) { return is_start(position); }

}  // namespace vnta
