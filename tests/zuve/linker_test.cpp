/*
 * Checks how the linker replaces recorded identifier uses with final instructions. A test declares
 * identifiers in scopes, records uses that each reserve four words in the global zuve_code, runs
 * link_script and compares the words at the reserved place, or the error text. Resolution happens
 * only at link time, so a use may come before the declaration it refers to. Scopes, uses, code and
 * the current module are global state, which the fixture sets up anew for each test and clears
 * afterwards.
 */
#include "zuve/linker.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/text_encoding.hpp"
#include "zuve/identifiers.hpp"
#include "zuve/instruction_set.hpp"
#include "zuve/lexer.hpp"
#include "zuve/name_hooks.hpp"

namespace vnta {
namespace {

using Words = std::array<int32_t, 4>;

// Builds identifier tables and placeholders by hand, as the parser would, for modules "a" and
// "b" and a small built-in and engine-variable table.
class ScriptLinker : public ::testing::Test {
protected:
    void SetUp() override {
        saved_hooks_ = zuve_name_hooks;
        saved_lists_ = zuve_module_lists;
        zuve_module_lists = ZuveModuleLists{{"+a", "+b"}, {}};
        // No built-in of the table takes a variable by reference; DialogueOff (7) stands in as one
        // that takes a variable and an integer.
        saved_signature_ = zuve_function_signatures[7];
        zuve_function_signatures[7] = "vi";
        // Engine variable 3 is the only read-only one; the tests use variable 2 as its writable
        // counterpart.
        zuve_name_hooks.engine_variable_read_only = [](int32_t n) { return n == 3; };
        create_fixed_scopes();
        // Drops recorded uses and starts the code at 0, so that link_script sees nothing but what
        // the test itself records.
        free_ident_uses();
        zuve_code_count = 0;
        module(0);
    }
    void TearDown() override {
        // The uses go first, as they were recorded against scopes of the tree freed next.
        free_ident_uses();
        free_scope_tree(global_scope);
        zuve_code_count = 0;
        zuve_name_hooks = saved_hooks_;
        zuve_function_signatures[7] = saved_signature_;
        zuve_module_lists = saved_lists_;
        zuve_module_prefix.clear();
        zuve_lexer.module_number = 0;
    }

    // Number and prefix have to change together: the number names the module in error texts, the
    // prefix keeps its variables apart, as in "$b:x".
    static void module(int32_t number) {
        zuve_lexer.module_number = number;
        zuve_module_prefix = module_prefix_for(number == 0 ? "a" : "b");
    }

    // A use with its four-word placeholder at the current code position.
    static tuse* use(tzuvemodule* scope, const std::string& name, int32_t kind, int32_t line = 1) {
        // The use is recorded before the placeholder is written, while zuve_code_count is still
        // the index of its first word; words() later reads from that position.
        tuse* u = add_ident_use(scope, name, kind, line);
        for (int32_t w : {int32_t(zuve_op::NOP4), 0, 0, 0}) zuve_code[static_cast<size_t>(zuve_code_count++)] = w;
        return u;
    }
    // Ties a use to the call it is an argument of, so the linker can load an address where the
    // parameter is by reference. Positions count from 1: x in f(1, x) has position 2.
    static tuse* argument(tuse* call, int32_t position, tzuvemodule* scope, const std::string& name, int32_t kind) {
        tuse* u = use(scope, name, kind);
        u->enclosing_call = call;
        u->argument_position = position;
        return u;
    }
    static void call_args(tuse* call, std::vector<bool> addressable) {
        // The size has to be taken before the vector is moved away in the next line. Each flag
        // tells whether that argument could be passed by reference.
        call->argument_count = static_cast<int32_t>(addressable.size());
        call->addressable = std::move(addressable);
    }
    static tzuveident* function(std::string_view name, tzuvemodule* scope, std::vector<bool> by_reference, int32_t entry) {
        tzuveident* f = declare_ident(name, ident_function, scope);
        // Replaces the entry that declare_ident took from the current code position; by_reference
        // has one flag for each parameter.
        f->value = entry;
        f->parameter_count = static_cast<int32_t>(by_reference.size());
        f->by_reference = std::move(by_reference);
        return f;
    }

    static Words words(const tuse* u) {
        auto at = static_cast<size_t>(u->code_position);
        return {zuve_code[at], zuve_code[at + 1], zuve_code[at + 2], zuve_code[at + 3]};
    }
    // Returns an empty text when linking raises no error, so a case that wrongly links fails the
    // comparison with its message.
    static std::string link_error() {
        try {
            link_script();
        } catch (const EZuveLinkError& e) {
            return e.what();
        }
        return "";
    }

private:
    ZuveNameHooks saved_hooks_;
    std::string_view saved_signature_;
    ZuveModuleLists saved_lists_;
};

TEST_F(ScriptLinker, FixedScopes) {
    ASSERT_NE(global_scope, nullptr);
    EXPECT_EQ(global_scope->kind, scope_global);
    EXPECT_EQ(export_scope->parent, global_scope);
    EXPECT_EQ(export_scope->depth, 1);
    EXPECT_EQ(module_scope->kind, scope_module);
    EXPECT_EQ(module_scope->depth, 2);
    tzuvemodule* first = new_scope(scope_block, module_scope);
    tzuvemodule* second = new_scope(scope_block, module_scope);
    // New children are put in front, so the scope created last is the first child.
    EXPECT_EQ(module_scope->first_child, second);
    EXPECT_EQ(second->next_sibling, first);
    EXPECT_EQ(first->depth, 3);
    free_scope_tree(global_scope);
    EXPECT_EQ(export_scope, nullptr);
    EXPECT_EQ(module_scope, nullptr);
    // Freeing the global scope also cleared the other two pointers; the tree is built again
    // because TearDown frees it once more.
    create_fixed_scopes();
}

TEST_F(ScriptLinker, ModuleVariablesArePerModule) {
    declare_ident("x", ident_variable, module_scope);
    // Written in another case than the declaration, which must not matter for the lookup.
    tuse* in_a = use(module_scope, "X", use_value);
    module(1);
    tzuveident* bx = declare_ident("x", ident_variable, module_scope);
    tuse* in_b = use(module_scope, "x", use_address);
    EXPECT_EQ(bx->name, "$b:x");
    EXPECT_EQ(bx->value, 2);  // the modules share the local area
    // Both uses are resolved only now, with both variables declared; the prefix of the module that
    // recorded each use decides between slots 1 and 2.
    ASSERT_TRUE(link_script());
    EXPECT_EQ(words(in_a), (Words{zuve_op::LD_LOC, 1, 0, 0}));
    EXPECT_EQ(words(in_b), (Words{zuve_op::LD_ADDR_LOC, 2, 0, 0}));
    EXPECT_EQ(module_scope->count, 2);
    EXPECT_EQ(module_scope->identifiers->name, "$a:x");
}

TEST_F(ScriptLinker, ExportsAndGlobalsAreShared) {
    // Names in the export and global scopes carry no module prefix, so module b finds what a
    // declared. Each of these scopes numbers its own variables, which is why both get 1.
    declare_ident("shared", ident_variable, export_scope);
    declare_ident("g", ident_variable, global_scope);
    module(1);
    tuse* read = use(module_scope, "SHARED", use_value);
    tuse* write = use(module_scope, "g", use_address);
    tuse* read_g = use(module_scope, "g", use_value);
    ASSERT_TRUE(link_script());
    EXPECT_EQ(words(read), (Words{zuve_op::LD_EXP, 1, 0, 0}));
    EXPECT_EQ(words(write), (Words{zuve_op::LD_ADDR_GLOB, 1, 0, 0}));
    EXPECT_EQ(words(read_g), (Words{zuve_op::LD_GLOB, 1, 0, 0}));

    // declare_ident gets no line; the message takes it from the global lexer.
    zuve_lexer.line = 9;
    try {
        declare_ident("Shared", ident_variable, export_scope);
        FAIL();
    } catch (const EZuveCompileError& e) {
        EXPECT_STREQ(e.what(), "Compiling error at b line 9: identifier redefined 'Shared'!");
    }
    try {
        declare_ident("x", ident_variable, module_scope);
        // The text shows the stored name with its prefix and the spelling of the second
        // declaration, "$b:X".
        declare_ident("X", ident_variable, module_scope);
        FAIL();
    } catch (const EZuveCompileError& e) {
        EXPECT_STREQ(e.what(), "Compiling error at b line 9: identifier redefined '$b:X'!");
    }
}

TEST_F(ScriptLinker, FunctionsLinkToTheirFinalEntry) {
    tuse* early = use(module_scope, "later", use_value);  // used before any module declares it
    module(1);
    zuve_code_count = 40;
    tzuveident* later = declare_ident("later", ident_function, export_scope);
    EXPECT_EQ(later->value, 40);  // the current code position until the parser moves it
    // Stands for the parser moving the entry past code that precedes the body. The call must get
    // 44, the value at link time, not the 40 from the declaration.
    later->value = 44;
    ASSERT_TRUE(link_script());
    EXPECT_EQ(words(early), (Words{zuve_op::CALL, 44, 0, 0}));
}

TEST_F(ScriptLinker, FramesOfNestedFunctions) {
    // function f; var v; function g; var w; ... inside g: w, v and a call of g; inside f: a call of g.
    tzuveident* f = function("f", module_scope, {}, 100);
    // The module scope has depth 2, so the scope of f has depth 3 and that of g below has depth 4.
    tzuvemodule* f_scope = new_scope(scope_block, module_scope);
    declare_ident("result", ident_variable, f_scope);
    declare_ident("v", ident_variable, f_scope);
    function("g", f_scope, {false}, 200);
    tzuvemodule* g_scope = new_scope(scope_block, f_scope);
    declare_ident("p", ident_variable, g_scope);
    declare_ident("result", ident_variable, g_scope);
    declare_ident("w", ident_variable, g_scope);
    // For variables the second word is the number of frames to go outwards and the third the slot:
    // w is slot 3 of g's own frame, v is slot 2 one frame further out.
    tuse* w_in_g = use(g_scope, "w", use_value);
    tuse* v_in_g = use(g_scope, "v", use_address);
    tuse* g_in_g = use(g_scope, "g", use_call);
    call_args(g_in_g, {false});
    tuse* g_in_f = use(f_scope, "g", use_call);
    // An addressable argument is also accepted by a value parameter; only the opposite case is an
    // error.
    call_args(g_in_f, {true});
    tuse* f_in_block = use(new_scope(scope_block, module_scope), "f", use_value);
    ASSERT_TRUE(link_script());
    EXPECT_EQ(words(w_in_g), (Words{zuve_op::LD_VAR, 0, 3, 0}));
    EXPECT_EQ(words(v_in_g), (Words{zuve_op::LD_ADDR_VAR, 1, 2, 0}));
    EXPECT_EQ(words(g_in_g), (Words{zuve_op::CALL, 200, 1, 1}));  // declared at depth 3: level 1
    // The level comes from where g is declared, not from where it is called, so it is 1 here too;
    // f, declared at depth 2, gets level 0.
    EXPECT_EQ(words(g_in_f), (Words{zuve_op::CALL, 200, 1, 1}));
    EXPECT_EQ(words(f_in_block), (Words{zuve_op::CALL, 100, 0, 0}));
    EXPECT_EQ(f->owner, module_scope);
}

TEST_F(ScriptLinker, ByReferenceParameters) {
    // function f(n, var a) in module a; the call f(1, x) with x a module variable.
    tzuveident* x = declare_ident("x", ident_variable, module_scope);
    function("f", module_scope, {false, true}, 10);
    tzuvemodule* f_scope = new_scope(scope_block, module_scope);
    declare_ident("n", ident_variable, f_scope);
    declare_ident("a", ident_var_parameter, f_scope);
    // The slot of a holds a reference: reading goes through it with LD_FROM_VAR, while an
    // assignment needs just the address and so loads the slot itself with LD_VAR.
    tuse* read_a = use(f_scope, "a", use_value);
    tuse* assign_a = use(f_scope, "a", use_address);
    tuse* call = use(module_scope, "f", use_call);
    call_args(call, {false, true});
    // Recorded as a plain value use; only its position in the call, where f takes a reference,
    // turns it into an address. The next use of x, outside any call, stays a value.
    tuse* x_arg = argument(call, 2, module_scope, "x", use_value);
    tuse* x_plain = use(module_scope, "x", use_value);
    // Inside f: passing a on to another call of f, and passing n.
    tuse* inner = use(f_scope, "f", use_call);
    // Both arguments are addressable, but only the second parameter is by reference, so n is still
    // loaded as a value.
    call_args(inner, {true, true});
    tuse* n_arg = argument(inner, 1, f_scope, "n", use_value);
    tuse* a_arg = argument(inner, 2, f_scope, "a", use_value);
    ASSERT_TRUE(link_script());
    EXPECT_EQ(words(read_a), (Words{zuve_op::LD_FROM_VAR, 0, 2, 0}));
    EXPECT_EQ(words(assign_a), (Words{zuve_op::LD_VAR, 0, 2, 0}));
    EXPECT_EQ(words(call), (Words{zuve_op::CALL, 10, 0, 2}));
    EXPECT_EQ(words(x_arg), (Words{zuve_op::LD_ADDR_LOC, x->value, 0, 0}));
    EXPECT_EQ(words(x_plain), (Words{zuve_op::LD_LOC, x->value, 0, 0}));
    EXPECT_EQ(words(n_arg), (Words{zuve_op::LD_VAR, 0, 1, 0}));  // a value parameter
    EXPECT_EQ(words(a_arg), (Words{zuve_op::LD_VAR, 0, 2, 0}));  // the reference passed on
}

TEST_F(ScriptLinker, BuiltinsAndEngineVariables) {
    // "@" and a number stand for a built-in or an engine variable, and the kind of use tells
    // which: "@12" here is function 12, "@2" below is variable 2.
    tuse* rand = use(module_scope, "@12", use_builtin);
    call_args(rand, {false, false});
    tuse* swap = use(module_scope, "@7", use_builtin);
    call_args(swap, {true, false});
    // The signature "vi" makes the first argument a reference, so the address of variable 2 is
    // loaded. CALL_VT takes the function number alone, and its other words stay 0.
    tuse* writable = argument(swap, 1, module_scope, "@2", use_value);
    tuse* read_only = use(module_scope, "@3", use_value);  // reading a read-only variable is fine
    ASSERT_TRUE(link_script());
    EXPECT_EQ(words(rand), (Words{zuve_op::CALL_VT, 12, 0, 0}));
    EXPECT_EQ(words(swap), (Words{zuve_op::CALL_VT, 7, 0, 0}));
    EXPECT_EQ(words(writable), (Words{zuve_op::LD_ADDR_VTVAR, 2, 0, 0}));
    EXPECT_EQ(words(read_only), (Words{zuve_op::LD_VTVAR, 3, 0, 0}));
}

TEST_F(ScriptLinker, LinkErrors) {
    struct Case {
        const char* what;
        // A plain function pointer suffices because the lambdas capture nothing and call only
        // static helpers of the fixture.
        void (*build)();
        const char* message;
    };
    const Case cases[] = {
        {"undefined", [] {
             module(1);
             use(module_scope, "y", use_value, 7);
         },
         "Linking error at b line 7: undefined identifier 'y'!"},
        {"another module's variable", [] {
             // Stored with the prefix of module a, so the use recorded in module b does not find
             // it.
             declare_ident("own", ident_variable, module_scope);
             module(1);
             use(module_scope, "own", use_value, 3);
         },
         "Linking error at b line 3: undefined identifier 'own'!"},
        {"variable called", [] {
             declare_ident("v", ident_variable, module_scope);
             use(module_scope, "v", use_call, 2);
         },
         "Linking error at a line 2: variable 'v' used as a function!"},
        {"function assigned", [] {
             function("f", module_scope, {}, 0);
             // The message repeats the name as the use spells it, "F", not as it was declared.
             use(module_scope, "F", use_address, 4);
         },
         "Linking error at a line 4: function 'F' used as left value!"},
        {"wrong argument count", [] {
             function("f", module_scope, {false}, 0);
             call_args(use(module_scope, "f", use_call, 5), {false, false});
         },
         "Linking error at a line 5: type of function 'f' don't match!"},
        {"expression for a var parameter", [] {
             function("f", module_scope, {false, true}, 0);
             // The flags are swapped against the parameters: the addressable argument meets the
             // value parameter, which is fine, and the expression meets the var parameter, which
             // is the error.
             call_args(use(module_scope, "f", use_call, 6), {true, false});
         },
         "Linking error at a line 6: type of function 'f' don't match!"},
        {"function with parameters used bare", [] {
             function("f", module_scope, {false}, 0);
             use(module_scope, "f", use_value, 8);
         },
         "Linking error at a line 8: function 'f' type don't match!"},
        {"function for a var parameter", [] {
             function("f", module_scope, {true}, 0);
             function("h", module_scope, {}, 0);
             tuse* call = use(module_scope, "f", use_call, 9);
             call_args(call, {true});
             argument(call, 1, module_scope, "h", use_value)->line = 10;
         },
         "Linking error at a line 10: function 'h' used as var parameter!"},
        {"built-in argument count", [] { call_args(use(module_scope, "@12", use_builtin, 11), {false}); },
         "Linking error at a line 11: type of vt function 'Rand' don't match!"},
        {"built-in var argument not addressable", [] { call_args(use(module_scope, "@7", use_builtin, 12), {false, false}); },
         "Linking error at a line 12: type of vt function 'DialogueOff' don't match!"},
        {"read-only engine variable by reference", [] {
             tuse* call = use(module_scope, "@7", use_builtin, 13);
             call_args(call, {true, false});
             // Variable 3 may be read, as another test shows, but not passed where the function
             // could write to it.
             argument(call, 1, module_scope, "@3", use_value)->line = 14;
         },
         "Linking error at a line 14: read only variable 3 used as var parameter!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that ended in an error must not leave uses for the next one, and new scopes let
        // several cases declare the same f.
        free_ident_uses();
        create_fixed_scopes();
        zuve_code_count = 0;
        module(0);
        c.build();
        EXPECT_EQ(link_error(), c.message);
    }
}

TEST_F(ScriptLinker, LongNamesAreCutToOneHundredCharacters) {
    std::string base(100, 'n');
    // The global scope is used because its names carry no prefix, so all one hundred characters
    // kept belong to base.
    tzuveident* entry = declare_ident(base + "_first", ident_variable, global_scope);
    EXPECT_EQ(entry->name, base);
    // The use is cut in the same way, so it finds the variable although the full names differ.
    tuse* u = use(module_scope, base + "_second", use_value);
    EXPECT_EQ(u->name, base);
    ASSERT_TRUE(link_script());
    EXPECT_EQ(words(u), (Words{zuve_op::LD_GLOB, 1, 0, 0}));
    zuve_lexer.line = 1;
    // A third name with the same first hundred characters counts as a redefinition.
    EXPECT_THROW(declare_ident(base + "_third", ident_variable, global_scope), EZuveCompileError);
}

}  // namespace
}  // namespace vnta
