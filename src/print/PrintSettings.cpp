#include "print/PrintSettings.h"

#include "shell/Settings.h"

namespace print {

namespace {
const QString& sec() { return settings::kPrint; }
}

PrintSettings PrintSettings::load()
{
    PrintSettings s;
    s.spaceTop = settings::readText(sec(), QStringLiteral("Space Top"), s.spaceTop);
    s.spaceLeft = settings::readText(sec(), QStringLiteral("Space Left"), s.spaceLeft);
    s.spaceBottom = settings::readText(sec(), QStringLiteral("Space bottom"), s.spaceBottom);
    s.spaceRight = settings::readText(sec(), QStringLiteral("Space Right"), s.spaceRight);
    s.printDate = settings::readInt(sec(), QStringLiteral("Option Printdate"), 1) != 0;
    s.path = settings::readInt(sec(), QStringLiteral("Option Path"), 1) != 0;
    s.remark = settings::readInt(sec(), QStringLiteral("Option Remark"), 1) != 0;
    s.orientation = settings::readInt(sec(), QStringLiteral("Orientation"), 1) == 1 ? 1 : 2;
    s.headerPicture = settings::readInt(sec(), QStringLiteral("Header Picture"), 1) != 0;
    s.headerPictureFile = settings::readText(sec(), QStringLiteral("Header Picture Filename"));
    s.footerPicture = settings::readInt(sec(), QStringLiteral("Footer Picture"), 1) != 0;
    s.footerPictureFile = settings::readText(sec(), QStringLiteral("Footer Picture Filename"));
    return s;
}

bool PrintSettings::store() const
{
    bool ok = true;
    ok &= settings::writeText(sec(), QStringLiteral("Space Top"), spaceTop);
    ok &= settings::writeText(sec(), QStringLiteral("Space Left"), spaceLeft);
    ok &= settings::writeText(sec(), QStringLiteral("Space bottom"), spaceBottom);
    ok &= settings::writeText(sec(), QStringLiteral("Space Right"), spaceRight);
    ok &= settings::writeInt(sec(), QStringLiteral("Option Printdate"), printDate ? 1 : 0);
    ok &= settings::writeInt(sec(), QStringLiteral("Option Path"), path ? 1 : 0);
    ok &= settings::writeInt(sec(), QStringLiteral("Option Remark"), remark ? 1 : 0);
    ok &= settings::writeInt(sec(), QStringLiteral("Orientation"), orientation == 1 ? 1 : 2);
    ok &= settings::writeInt(sec(), QStringLiteral("Header Picture"), headerPicture ? 1 : 0);
    ok &= settings::writeText(sec(), QStringLiteral("Header Picture Filename"), headerPictureFile);
    ok &= settings::writeInt(sec(), QStringLiteral("Footer Picture"), footerPicture ? 1 : 0);
    ok &= settings::writeText(sec(), QStringLiteral("Footer Picture Filename"), footerPictureFile);
    return ok;
}

} // namespace print
