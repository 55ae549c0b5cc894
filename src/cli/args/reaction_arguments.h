// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "chem/equation.h"
#include "chem/reaction_table.h"
#include "cli/args/options.h"

namespace cli {

// The setters of --balance and --reaction, which choose their tasks, and of
// the reaction table's quantities: --have, --density and --got.
bool SetBalance(const OptionRow& row, std::string_view argument, Reading& reading,
                std::string& message);
bool SetReaction(const OptionRow& row, std::string_view argument, Reading& reading,
                 std::string& message);
bool SetHave(const OptionRow& row, std::string_view argument, Reading& reading,
             std::string& message);
bool SetDensity(const OptionRow& row, std::string_view argument, Reading& reading,
                std::string& message);
bool SetGot(const OptionRow& row, std::string_view argument, Reading& reading,
            std::string& message);

// The reaction table's input for `equation`: the quantities of --have and
// --got by the indexes of the species they name, each volume with what
// --density or --concentration gives it per volume. An empty message when
// each names a species of the equation on its side (a reagent, a product).
std::string ReactionInputOf(const ReactionRequest& reaction, const chem::Equation& equation,
                            chem::ReactionInput& input);

// The balance or reaction-table request as a whole: the equations take no
// FORMULA; the reaction table's quantities name the equation's reagents and
// product, each volume with what it holds per volume. An equation that
// cannot be read is left to the task, which reports it as its failure.
std::string CheckReactionRequest(const Reading& reading);

}  // namespace cli
