// The built-in subcommands (see cli.h for the table and how to add more).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace rk::app {

int playCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int simCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int componentsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int operationsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int checkCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace rk::app
