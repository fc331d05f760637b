#pragma once
// The linker: after the last module is parsed, every identifier use is resolved against the
// scopes and its four-word placeholder in the code array is overwritten by the final
// instruction, so that a module may use a name that a later module declares.
#include <cstdint>

#include "zuve/identifiers.hpp"

namespace vnta {

// Resolves every use (names beginning with "@" name engine variables and built-ins and need no
// entry); the first use without an entry raises the link error "undefined identifier '<name>'".
void resolve_all_uses();
// Writes the instruction of one resolved use into its placeholder; raises the link errors.
void patch_ident_use(const tuse& use);
// Resolves and patches every use in order, then verifies the code (verify_zuve_code, whose
// finding zuve_code_problem keeps); true when all succeed (a failure raises EZuveLinkError).
bool link_script();

// The call passes as many arguments as the function has parameters, and an addressable argument
// to every by-reference parameter.
bool function_args_match(const tuse& use, const tzuveident& function);
// The call passes as many arguments as the built-in's signature has letters, and an addressable
// argument for every letter "v".
bool builtin_args_match(const tuse& use, int32_t number);

}  // namespace vnta
