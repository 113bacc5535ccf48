/*
 * Entry point of the updater program. It answers the info options from kInfo, prepares the browser
 * engine, shows one UpdaterForm in front and runs the event loop.
 */
#include "browser/browser_start.h"
#include "controls/cjk_font.h"
#include "platform/program_info.h"
#include "updater/app/updater_form.h"

#include <QApplication>

namespace {

const kavro::platform::ProgramInfo kInfo{
    "KavroUpdata",
    "Shows the maker's release page and, on \"下载最新版本\", downloads the files of the new release into\n"
    "the program folder (only from a list signed with the maker's key, each file checked against its\n"
    "hash); \"完    成\" then starts Kavro from this program's folder.",
    "",
    "",
};

} // namespace

int main(int argc, char **argv)
{
    // When the arguments ask for the program's info, its exit code ends the program before any
    // application object exists.
    if (const auto code = kavro::platform::AnswerInfoOption(argc, argv, kInfo))
        return *code;
    // Before the application object: the release page's browser engine.
    kavro::browser::prepareBrowserProcess();
    QApplication app(argc, argv);
    kavro::controls::ensureCjkFont();
    kavro::updater::UpdaterForm form;
    form.show();
    form.raise();
    return app.exec();
}
