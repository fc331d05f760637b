#pragma once
// The instruction set of compiled scripts and the code array. A compiled script is one array of
// 32-bit code words shared by all modules; an instruction is its opcode word followed by as many
// operand words as its format letter gives.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vnta {

namespace zuve_op {
enum : int32_t {
    IFFALSE = 1, IFTRUE, GO, TICKTEST, ENABLE, DISABLE, ENABLE_MARKED, DISABLE_MARKED, MARK, SYNC,
    ASYNC, PLUS, MINUS, NEG, MUL, DIV, MOD, DIVREAL, INC, DEC, EQUAL, LESS, LESSEQUAL, GREATER,
    GREATEREQUAL, NONEQUAL, AND, OR, XOR, NOT, LAND, LOR, LXOR, LNOT, EMPTY, LIST, ADD, STR, ARRAY,
    TIME, IN, UNION, ISECT, DIFF, DOUBLE, PUSH, POP, FOR_IN, FOR_TO, FOR_DOWNTO, PPUSH, PPOPN,
    LD_GLOB, LD_EXP, LD_LOC, LD_VTVAR, LD_VAR, LD_FROM_GLOB, LD_FROM_EXP, LD_FROM_LOC,
    LD_FROM_VTVAR, LD_FROM_VAR, LD_ADDR_GLOB, LD_ADDR_EXP, LD_ADDR_LOC, LD_ADDR_VTVAR, LD_ADDR_VAR,
    ST_TO_ADDR, LD_INT, LD_REAL, LD_STRING, CALL_VT, CALL, RET, END, NOP, NOP2, NOP3, NOP4, NOP5,
    NOP6,
};
}  // namespace zuve_op
static_assert(zuve_op::PPOPN == 52 && zuve_op::LD_INT == 69 && zuve_op::CALL == 73 && zuve_op::NOP6 == 81);

inline constexpr int32_t zuve_opcode_count = 81;

// Entry n - 1 belongs to opcode n.
extern const std::array<std::string_view, zuve_opcode_count> zuve_instruction_names;
// One letter per opcode: "i" an integer, "s" a string-pool number, "r" a real (low word, then
// high word), "#", "$" and "%" three words, a digit that many words, "-" none.
inline constexpr std::string_view zuve_instruction_formats =
    "iii------------------------------------------------i####$####$####$-irs#%---12345";
static_assert(zuve_instruction_formats.size() == zuve_opcode_count);

// The number of operand words of an opcode; 0 for a word that is no opcode.
int32_t zuve_operand_count(int32_t opcode);
// The name of an opcode; empty for a word that is no opcode.
std::string_view zuve_instruction_name(int32_t opcode);

// The code array: positions 0 to 262,143, of which zuve_code_count are in use. Words past the
// count read as 0.
inline constexpr int32_t zuve_code_capacity = 262144;

// The words of the code array, with a count of the changes made to them: every access through
// a non-const array counts as one, whether it writes or not, so that a form of the code derived
// from it (the run loop's decoded form) knows when it is out of date. Readers that run often go
// through a const reference. A word is written through the access that counted it, never
// through a pointer or reference kept from an earlier one.
class ZuveCodeArray {
public:
    int32_t& operator[](size_t i) {
        ++changes_;
        return words_[i];
    }
    const int32_t& operator[](size_t i) const { return words_[i]; }
    int32_t* begin() {
        ++changes_;
        return words_.data();
    }
    int32_t* end() { return begin() + zuve_code_capacity; }
    const int32_t* begin() const { return words_.data(); }
    const int32_t* end() const { return words_.data() + zuve_code_capacity; }
    int32_t* data() { return begin(); }
    const int32_t* data() const { return words_.data(); }
    static constexpr size_t size() { return zuve_code_capacity; }
    // The number of non-const accesses so far.
    uint64_t changes() const { return changes_; }

private:
    std::array<int32_t, zuve_code_capacity> words_{};
    uint64_t changes_ = 0;
};
extern ZuveCodeArray zuve_code;
extern int32_t zuve_code_count;

// Checks the code array once it is linked: from position 0 on, every instruction is an opcode
// whose operand words lie inside the code, and every jump (IFFALSE, IFTRUE, GO) and call (CALL)
// targets the start of an instruction. Returns the empty text when the code holds, else what is
// wrong with it; either way the starts found are kept for zuve_instruction_start.
std::string verify_zuve_code();
// What the last verification found wrong; empty when the code held.
const std::string& zuve_code_problem();
// Whether `position` starts an instruction of the code as last verified: a code position that
// a saved thread brings back must.
bool zuve_instruction_start(int32_t position);

}  // namespace vnta
