// The open and save dialogs: the test seam's answer, the Qt dialog itself, and the name filters
// a dialog filter turns into.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/files/file_type.h"
#include "framework/files/open_dialog.h"
#include "framework/files/save_as_dialog.h"
#include "framework/seams/testing.h"

namespace {

// Makes a file type that the dialogs can find by its name. The name and extensions are set first
// and Operator_Convert is called last. The tests keep the returned pointer for as long as they
// rely on the type.
std::unique_ptr<FileType> Registered(const std::string& name, const std::string& extensions) {
  auto type = std::make_unique<FileType>();
  type->SetName(name);
  type->SetExtensions(extensions);
  type->SetMacType("TEXT");
  type->SetMacCreator("????");
  type->Operator_Convert();
  return type;
}

// One question put to the seam, noted so that a test can check it after the dialog has returned.
struct Asked {
  testing_seams::DialogKind kind;
  std::string filter;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal. The finished path is copied out once the call has succeeded.
    char pattern[] = "/tmp/pressling-dialogs-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The answerer set by a test captures this fixture, so it has to be dropped before the fixture
    // is destroyed.
    testing_seams::ResetSeams();
    const std::string command = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }

  // Makes the seam give the same answer to every dialog, where no value stands for a cancel. The
  // lambda holds its own copy because it is called after this function has returned.
  void AnswerWith(std::optional<std::string> answer) {
    testing_seams::SetDialogAnswerer(
        [this, answer](testing_seams::DialogKind kind, const std::string& filter) {
          asked_.push_back({kind, filter});
          return answer;
        });
  }

  // Runs `act` on the file dialog once it is on screen (the modal loop runs the timer).
  void WhenTheDialogShows(std::function<void(QFileDialog&)> act) {
    // Stored in a member because it runs later, from the modal loop. This function must therefore
    // be called before ShowModal, which does not return until the dialog is closed.
    act_ = std::move(act);
    waited_.start();
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog == nullptr || !dialog->isVisible()) continue;
        // Polling stops before the action runs, so a later tick cannot run it a second time if it
        // lets events through.
        poll_.stop();
        act_(*dialog);
        return;
      }
      // After 10 seconds without a visible file dialog the wait is given up and noted as a
      // failure.
      if (waited_.hasExpired(10000)) {
        poll_.stop();
        ADD_FAILURE() << "no file dialog showed";
      }
    });
    poll_.start(5);
  }

  std::string dir_;
  std::vector<Asked> asked_;
  QTimer poll_;
  QElapsedTimer waited_;
  std::function<void(QFileDialog&)> act_;
};

}  // namespace

TEST_F(DialogTest, TheSeamIsAskedWithTheDialogsKindAndFilterAndItsPathComesBack) {
  // No file is made at this path: the seam's answer is turned into a FolderItem as it stands.
  AnswerWith("/home/ana/app.js");
  OpenDialog open;
  open.SetFilter("JavaScript Files");
  std::shared_ptr<FolderItem> chosen = open.ShowModal();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->NativePath(), "/home/ana/app.js");

  SaveAsDialog save;
  // The closing semicolon must reach the seam unchanged, as the filter is handed over before it is
  // split into types.
  save.SetFilter("CSS Files;");
  ASSERT_TRUE(save.ShowModal());

  // Fatal, because the checks below read both entries.
  ASSERT_EQ(asked_.size(), 2u);
  EXPECT_EQ(asked_[0].kind, testing_seams::DialogKind::Open);
  EXPECT_EQ(asked_[0].filter, "JavaScript Files");
  EXPECT_EQ(asked_[1].kind, testing_seams::DialogKind::Save);
  EXPECT_EQ(asked_[1].filter, "CSS Files;");
}

TEST_F(DialogTest, ACancelAnsweredByTheSeamIsNull) {
  AnswerWith(std::nullopt);
  OpenDialog open;
  EXPECT_TRUE(IsNull(open.ShowModal()));
  SaveAsDialog save;
  EXPECT_TRUE(IsNull(save.ShowModal()));
  // Two entries show that each dialog asked once and did not ask again after the cancel.
  EXPECT_EQ(asked_.size(), 2u);
}

TEST_F(DialogTest, TheOpenDialogIsAModalDialogOfItsOwnForAnExistingFile) {
  auto js = Registered("JavaScript Files", ".js;");
  const std::string path = dir_ + "/app.js";
  // The temporary stream closes at the end of this statement, so the file exists before the dialog
  // is asked to accept it.
  std::ofstream(path) << "var a;";
  WhenTheDialogShows([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.parentWidget(), nullptr);
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    // The filter is the type's name followed by its patterns: ".js;" becomes "*.js", and the final
    // semicolon adds no empty pattern.
    EXPECT_EQ(dialog.nameFilters(), QStringList{"JavaScript Files (*.js)"})
        << "the registered type only";
    dialog.selectFile(QString::fromStdString(path));
    // The cast is needed because accept is protected in QFileDialog but public in QDialog. The
    // call is virtual, so it still runs the file dialog's own version.
    static_cast<QDialog&>(dialog).accept();  // QFileDialog checks the choice, as the OK button does
  });
  OpenDialog open;
  open.SetFilter("JavaScript Files");
  std::shared_ptr<FolderItem> chosen = open.ShowModal();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->NativePath(), path);
}

TEST_F(DialogTest, TheSaveDialogAsksForANameAndACancelIsNull) {
  auto css = Registered("CSS Files", ".css");
  WhenTheDialogShows([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.parentWidget(), nullptr);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.nameFilters(), QStringList{"CSS Files (*.css)"}) << "the registered type only";
    // Closes the dialog without a choice, which ShowModal must turn into null.
    dialog.reject();
  });
  SaveAsDialog save;
  save.SetFilter("CSS Files;");
  EXPECT_TRUE(IsNull(save.ShowModal()));
}

TEST_F(DialogTest, TheSaveDialogGivesTheNewFilesPath) {
  // Nothing is created under this name: unlike the open dialog, the save dialog has to accept a
  // file that does not exist yet.
  const std::string path = dir_ + "/out.css";
  WhenTheDialogShows([&](QFileDialog& dialog) {
    dialog.selectFile(QString::fromStdString(path));
    static_cast<QDialog&>(dialog).accept();  // QFileDialog checks the choice, as the OK button does
  });
  SaveAsDialog save;
  std::shared_ptr<FolderItem> chosen = save.ShowModal();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->NativePath(), path);
}

// One filter text with the name filters it must give; the last field is printed on a failure to
// say what the row is about.
struct NameFilterCase {
  std::string filter;
  std::vector<std::string> name_filters;
  std::string shows;
};

TEST(DialogNameFilters, EachRegisteredTypeNamedBecomesANameFilterAndNothingElse) {
  auto js = Registered("JavaScript Files", ".js;");
  auto css = Registered("CSS Files", ".css");
  auto web = Registered("Web Files", ".html;.htm");
  // Registered without extensions, so it has no pattern to offer and must be left out just like an
  // unknown name.
  auto bare = Registered("Bare", "");
  const NameFilterCase cases[] = {
      {"JavaScript Files", {"JavaScript Files (*.js)"}, "no final \";\""},
      {"CSS Files;", {"CSS Files (*.css)"}, "a final \";\""},
      {"CSS Files;JavaScript Files",
       {"CSS Files (*.css)", "JavaScript Files (*.js)"},
       "in filter order"},
      {"Web Files;", {"Web Files (*.html *.htm)"}, "patterns share one filter"},
      {"Unknown;Bare;", {}, "unknown types and types without extensions"},
      {"", {}, "no filter"},
  };
  // The order matters in the comparison: "CSS Files;JavaScript Files" must give CSS first,
  // although JavaScript was registered before it.
  for (const NameFilterCase& c : cases) {
    EXPECT_EQ(DialogNameFilters(c.filter), c.name_filters) << c.shows;
  }
}
