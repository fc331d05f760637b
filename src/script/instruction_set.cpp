/*
 * Holds the loaded script code and the tables that describe its instructions. A format letter per
 * opcode gives the number of operand words after it, which a walk over the code needs to find the
 * next opcode.
 */
#include "script/instruction_set.hpp"

namespace vnta {

// Entry n - 1 names opcode n, so the order must follow the opcode numbers: IFFALSE is opcode 1.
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

std::array<int32_t, zuve_code_capacity> zuve_code{};
// Words in use from position 0; the interpreter faults on a position at or beyond this.
int32_t zuve_code_count = 0;

int32_t zuve_operand_count(int32_t opcode) {
    // An unknown opcode counts as having no operands, so code_fingerprint moves on by one word.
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
        // A digit is the count itself: '2' gives 2.
        default: return letter - '0';
    }
}

std::string_view zuve_instruction_name(int32_t opcode) {
    if (opcode < 1 || opcode > zuve_opcode_count) return {};
    return zuve_instruction_names[static_cast<size_t>(opcode - 1)];
}

}  // namespace vnta
