// The designed settings of the main window and its thirteen controls, one record each.
#pragma once

#include <string>

namespace window1_settings {

const std::string& Window1();
const std::string& TabPanel1();
const std::string& txtJSOutput();
const std::string& btnJSSave();
const std::string& btnCSSLoad();
const std::string& txtCSSOutput();
const std::string& btnCSSSave();
const std::string& lblJSLink();
const std::string& lblCSSLink();
const std::string& btnJSLoad();
const std::string& Minifier1();
const std::string& Timer1();
const std::string& lblCSSLink1();
const std::string& lblCSSLink11();

}  // namespace window1_settings
