/*
 * Tests the two fixed-layout settings records, the 313-byte global record and the 214-byte user
 * record, and how Common loads and saves them. The field tests start from bytes made by
 * distinctiveBytes, decode them, change one field, encode again and check that only that field's
 * span changed. The reverse tests write raw bytes at an offset and check the decoded value. The
 * Common tests run against a Scratch program directory and a ScriptedSeams that records shown
 * messages, busy depth and ends, so they can check what the user is told and when the program
 * stops. The last tests check that the eight-character password scramble round-trips.
 */
#include "ansi.h"
#include "commonmodule.h"
#include "settings.h"
#include "testseams.h"

#include <QFile>
#include <QTest>

using namespace vz;
using namespace vz::test;
using namespace Qt::Literals::StringLiterals;

// Each _data slot builds rows that its matching slot runs once per row.
class TestSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void globalFieldsLandAtTheirOffsets_data();
    void globalFieldsLandAtTheirOffsets();
    void userFieldsLandAtTheirOffsets_data();
    void userFieldsLandAtTheirOffsets();
    void fieldsReadFromTheirOffsets();
    void loadAndSaveKeepEveryByte_data();
    void loadAndSaveKeepEveryByte();
    void bramStoryLeavesTheOtherSlotsAlone();
    void unreadableSettingsAreFatal_data();
    void unreadableSettingsAreFatal();
    void userSettingsSaveFailure();
    void lockedDownFolderIsSavedInPlace();
    void globalSettingsSaveFailureCancelsChanges();
    void unscramble_data();
    void unscramble();
    void scrambleIsTheInverse_data();
    void scrambleIsTheInverse();
};

namespace {

// Two bytes, low first; only the low 16 bits of v are kept, so le16(-1) gives 0xFF 0xFF and
// le16(0x1234) gives 0x34 then 0x12.
QByteArray le16(int v)
{
    QByteArray b(2, '\0');
    b[0] = char(v & 0xFF);
    b[1] = char((v >> 8) & 0xFF);
    return b;
}

// Four bytes, low first, from arithmetic shifts of a qint64, so le32(-2) gives 0xFE 0xFF 0xFF
// 0xFF.
QByteArray le32(qint64 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

} // namespace

// Each row holds a field name, its byte offset in the global record and the exact bytes it must
// encode to. Text fields are space padded to their width: the password is 8 wide ("ABCDE" plus 3
// spaces) and DataDirSetting is 255 wide from offset 58, and 58 + 255 = 313 ends the record. The
// -1 row checks that a negative 16-bit value is stored as two 0xFF bytes.
void TestSettings::globalFieldsLandAtTheirOffsets_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ColourWarningOff") << "ColourWarningOff" << 0 << le16(-1);
    QTest::newRow("FontWarningOff") << "FontWarningOff" << 4 << le16(0x1234);
    QTest::newRow("TeacherPassword padded") << "TeacherPassword" << 6 << QByteArray("ABCDE   ");
    QTest::newRow("UserMode") << "UserMode" << 54 << le16(3);
    QTest::newRow("TrackingOn") << "TrackingOn" << 56 << le16(1);
    QTest::newRow("DataDirSetting padded to 255")
        << "DataDirSetting" << 58 << (QByteArray("D:\\") + QByteArray(252, ' '));
}

void TestSettings::globalFieldsLandAtTheirOffsets()
{
    QFETCH(QString, field);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    // The decoded start value gives every field a known value, so any byte that encode moved or
    // rewrote shows up in the comparisons below.
    const QByteArray before = distinctiveBytes(GlobalSettings::RecordLength);
    GlobalSettings s = *decodeGlobalSettings(before);
    // The field name picks which single member to change; the value set here must match the row's
    // bytes.
    if (field == u"ColourWarningOff")
        s.ColourWarningOff = -1;
    else if (field == u"FontWarningOff")
        s.FontWarningOff = 0x1234;
    else if (field == u"TeacherPassword")
        s.TeacherPassword = QStringLiteral("ABCDE");
    else if (field == u"UserMode")
        s.UserMode = 3;
    else if (field == u"TrackingOn")
        s.TrackingOn = 1;
    else if (field == u"DataDirSetting")
        s.DataDirSetting = QStringLiteral("D:\\");
    const QByteArray after = encodeGlobalSettings(s);
    // The literal pins the record length so that a change to GlobalSettings::RecordLength also
    // fails here.
    QCOMPARE(after.size(), 313);
    QCOMPARE(after.mid(offset, bytes.size()), bytes);
    // Nothing else moved.
    QCOMPARE(after.left(offset), before.left(offset));
    QCOMPARE(after.mid(offset + bytes.size()), before.mid(offset + bytes.size()));
}

// SharedFlags are 2 bytes each from 58, so flag 24 sits at 58 + 24*2 = 106. Each program slot
// takes 12 bytes from 118, a 4-byte Options then an 8-byte Story: slot 4 Options at 118 + 4*12 =
// 166 and Story at 170, slot 5 at 178 and 182, slot 7's Story at 118 + 7*12 + 4 = 206, ending at
// 214. Stories are padded with spaces to 8 or cut to 8, so "toolongstem" is stored as "toolongs".
void TestSettings::userFieldsLandAtTheirOffsets_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("SharedFlags[0]") << "flag0" << 58 << le16(-1);
    QTest::newRow("SayAasAY is SharedFlags[24]") << "flag24" << 106 << le16(-1);
    QTest::newRow("Options of slot 0") << "options0" << 118 << le32(0x01020304);
    QTest::newRow("Options of slot 4 (Sentences)") << "options4" << 166 << le32(-2);
    QTest::newRow("Options of slot 5 (Blendwise)") << "options5" << 178 << le32(6);
    QTest::newRow("Story of slot 4, 5 letters padded") << "story4" << 170 << QByteArray("51CHI   ");
    QTest::newRow("Story of slot 5, 8 letters") << "story5" << 182 << QByteArray("64chestx");
    QTest::newRow("Story of slot 7, cut to 8") << "story7" << 206 << QByteArray("toolongs");
}

void TestSettings::userFieldsLandAtTheirOffsets()
{
    QFETCH(QString, field);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    const QByteArray before = distinctiveBytes(UserSettings::RecordLength);
    UserSettings s = *decodeUserSettings(before);
    if (field == u"flag0")
        s.SharedFlags[0] = -1;
    else if (field == u"flag24")
        s.SharedFlags[24] = -1;
    else if (field == u"options0")
        s.ProgramSlot[0].Options = 0x01020304;
    else if (field == u"options4")
        s.ProgramSlot[4].Options = -2;
    else if (field == u"options5")
        s.ProgramSlot[5].Options = 6;
    else if (field == u"story4")
        s.ProgramSlot[4].Story = QStringLiteral("51CHI");
    else if (field == u"story5")
        s.ProgramSlot[5].Story = QStringLiteral("64chestx");
    else if (field == u"story7")
        s.ProgramSlot[7].Story = QStringLiteral("toolongstem");
    // The same round-trip check as the global test, over the 214-byte user record.
    const QByteArray after = encodeUserSettings(s);
    QCOMPARE(after.size(), 214);
    QCOMPARE(after.mid(offset, bytes.size()), bytes);
    QCOMPARE(after.left(offset), before.left(offset));
    QCOMPARE(after.mid(offset + bytes.size()), before.mid(offset + bytes.size()));
}

// Checks the other direction: raw bytes placed at an offset must decode into the field.
void TestSettings::fieldsReadFromTheirOffsets()
{
    QByteArray g = distinctiveBytes(GlobalSettings::RecordLength);
    g.replace(54, 2, le16(3));
    // Leading spaces go in as well, and the 2 + 14 + 239 bytes fill the 255-byte field exactly.
    g.replace(58, 255, QByteArray("  /media/cdrom  ") + QByteArray(239, ' '));
    const GlobalSettings gs = *decodeGlobalSettings(g);
    QCOMPARE(gs.UserMode, int16_t(3));
    // Fields left alone decode from whatever bytes are there; here bytes 0 and 1 are read low
    // first as a signed 16-bit value.
    QCOMPARE(gs.ColourWarningOff, int16_t(uint8_t(g[0]) | (uint8_t(g[1]) << 8)));
    // Decoding keeps the padding, so the comparison trims both ends first.
    QCOMPARE(trimSpaces(gs.DataDirSetting), QStringLiteral("/media/cdrom"));

    QByteArray u = distinctiveBytes(UserSettings::RecordLength);
    u.replace(106, 2, le16(-1));
    u.replace(182, 8, QByteArray("55shed  "));
    u.replace(178, 4, le32(5));
    const UserSettings us = *decodeUserSettings(u);
    // SayAasAY reads SharedFlags[24], the 2 bytes at 106.
    QCOMPARE(us.SayAasAY(), int16_t(-1));
    QCOMPARE(trimSpaces(us.ProgramSlot[5].Story), QStringLiteral("55shed"));
    QCOMPARE(us.ProgramSlot[5].Options, 5);
}

// The last row gives a 300-byte file, so saving must also keep the 86 bytes past the 214-byte
// record.
void TestSettings::loadAndSaveKeepEveryByte_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("length");
    QTest::newRow("GLOBSET.VZ") << "GLOBSET.VZ" << 313;
    QTest::newRow("TEACHER.VZ") << "TEACHER.VZ" << 214;
    QTest::newRow("a user's own file") << "ANN.VZ" << 214;
    QTest::newRow("bytes after the record survive") << "TEACHER.VZ" << 300;
}

// Loading then saving with no change must leave the file byte for byte as it was. The 1 passed to
// save asks for failures to be told, so an empty message list also means nothing failed. A busy
// depth of 0 shows each busy state entered was left.
void TestSettings::loadAndSaveKeepEveryByte()
{
    QFETCH(QString, file);
    QFETCH(int, length);
    Scratch scratch;
    ScriptedSeams seams;
    Common common(ProgramTraits::bram(), seams);
    common.setProgramDir(scratch.programDir());
    const QByteArray original = distinctiveBytes(length);
    Scratch::write(scratch.prog(file), original);
    if (file == u"GLOBSET.VZ") {
        common.LoadGlobalSettings();
        QVERIFY(common.SaveGlobalSettings(1));
    } else {
        const std::optional<UserSettings> loaded = common.LoadUserSettings(file);
        QVERIFY(loaded);
        QVERIFY(common.SaveUserSettings(file, *loaded, 1));
    }
    QCOMPARE(Scratch::read(scratch.prog(file)), original);
    QVERIFY(seams.messages.isEmpty());
    QCOMPARE(seams.busyDepth, 0);
}

// Under the bram traits the current slot is slot 5 (Story at 182..189), and a save must touch only
// that slot's story.
void TestSettings::bramStoryLeavesTheOtherSlotsAlone()
{
    Scratch scratch;
    ScriptedSeams seams;
    Common common(ProgramTraits::bram(), seams);
    common.setProgramDir(scratch.programDir());
    const QByteArray original = distinctiveBytes(214);
    // The file is written in lower case but loaded by an upper-case name, so the lookup must
    // ignore case.
    Scratch::write(scratch.prog(QStringLiteral("teacher.vz")), original);
    common.useSettings(*common.LoadUserSettings(QStringLiteral("TEACHER.VZ"))); // found without regard to case
    ProgramSlot mine = common.slot();
    mine.Story = QStringLiteral("64chest");
    common.setSlot(mine);
    QVERIFY(common.SaveUserSettings(QStringLiteral("TEACHER.VZ"), common.CurrentSettings(), 0));
    const QByteArray after = Scratch::read(scratch.prog(QStringLiteral("teacher.vz")));
    // "64chest" is 7 letters, padded with one space to the 8-byte field.
    QCOMPARE(after.mid(182, 8), QByteArray("64chest "));
    QCOMPARE(after.left(182), original.left(182)); // the Sentences slot at 170..177 included
    QCOMPARE(after.mid(190), original.mid(190));
    // The save went to the existing lower-case file rather than making a second, upper-case one.
    QVERIFY(!QFile::exists(scratch.prog(QStringLiteral("TEACHER.VZ"))));
}

// Every row must be refused. Files of 0 bytes or one byte short of 313 or 214 count as unreadable.
// A name with no letters that would climb out of the program directory must not reach the real
// "..VZ" written next to it, and LOG.VZ is refused as a user file even at full length.
void TestSettings::unreadableSettingsAreFatal_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // empty with create=false: no file
    QTest::addColumn<bool>("create");
    QTest::newRow("global missing") << "GLOBSET.VZ" << QByteArray() << false;
    QTest::newRow("global of 0 bytes") << "GLOBSET.VZ" << QByteArray() << true;
    QTest::newRow("global one byte short") << "GLOBSET.VZ" << QByteArray(312, ' ') << true;
    QTest::newRow("user missing") << "ANN.VZ" << QByteArray() << false;
    QTest::newRow("user of 0 bytes") << "TEACHER.VZ" << QByteArray() << true;
    QTest::newRow("user one byte short") << "TEACHER.VZ" << QByteArray(213, ' ') << true;
    QTest::newRow("user name without letters climbing out") << "../...VZ" << QByteArray(214, ' ') << false;
    QTest::newRow("the log is not a user file") << "LOG.VZ" << QByteArray(214, ' ') << true;
}

// The tula traits are used here, and the message title below is the one they give.
void TestSettings::unreadableSettingsAreFatal()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, create);
    Scratch scratch;
    ScriptedSeams seams;
    Common common(ProgramTraits::tula(), seams);
    common.setProgramDir(scratch.programDir());
    if (create)
        Scratch::write(scratch.prog(file), content);
    // A real file outside the program directory that the name would reach.
    Scratch::write(scratch.dir.path() + QStringLiteral("/..VZ"), QByteArray(214, ' '));
    if (file == u"GLOBSET.VZ")
        QVERIFY(!common.LoadGlobalSettings());
    else
        QVERIFY(!common.LoadUserSettings(file));
    // A failed load ends the program exactly once and shows exactly one warning.
    QCOMPARE(seams.ended, 1);
    QCOMPARE(seams.messages.size(), 1);
    const ShownMessage &m = seams.messages.first();
    QCOMPARE(m.title, QStringLiteral("Sentences"));
    QCOMPARE(m.icon, MessageIcon::Warning);
    QVERIFY2(m.text.startsWith(
                 QStringLiteral("Fatal error.\r\n\r\nThe settings file is missing, corrupt or unavailable:\r\n\r\n")),
             qPrintable(m.text));
    // Only the last path part of the name must appear in the message, so "../...VZ" is checked as
    // "...VZ".
    QVERIFY2(m.text.contains(file.mid(file.lastIndexOf(u'/') + 1)), qPrintable(m.text));
    QCOMPARE(seams.busyDepth, 0);
    // Loading never makes a file.
    if (!create)
        QVERIFY(!QFile::exists(scratch.prog(file)));
}

// LockedDownFolder stops new files being made in the program directory while it is in scope, but
// the two existing files stay writable. Saves to them must succeed in place, while a save that
// needs a new file fails and is the only one reported.
void TestSettings::lockedDownFolderIsSavedInPlace()
{
    Scratch scratch;
    ScriptedSeams seams;
    Common common(ProgramTraits::bram(), seams);
    common.setProgramDir(scratch.programDir());
    const QByteArray oldGlobal = distinctiveBytes(GlobalSettings::RecordLength);
    const QByteArray oldUser = distinctiveBytes(UserSettings::RecordLength);
    Scratch::write(scratch.prog(QStringLiteral("GLOBSET.VZ")), oldGlobal);
    Scratch::write(scratch.prog(QStringLiteral("SAM.VZ")), oldUser);
    common.GlobalSettings = *decodeGlobalSettings(oldGlobal);
    common.GlobalSettings.DataDirSetting = QStringLiteral("/media/cdrom");
    UserSettings sam = *decodeUserSettings(oldUser);
    // The change goes into the bram slot, so the saved bytes differ from the old ones.
    sam.ProgramSlot[UserSettings::BramSlot].Story = QStringLiteral("55SHED");
    bool savedGlobal, savedUser, savedNew;
    {
        LockedDownFolder pupil(scratch.programDir(), scratch.dir.path());
        savedGlobal = common.SaveGlobalSettings(1);
        savedUser = common.SaveUserSettings(QStringLiteral("SAM.VZ"), sam, 1);
        savedNew = common.SaveUserSettings(QStringLiteral("ZOE.VZ"), sam, 1); // a new file cannot be made there
    }
    QVERIFY(savedGlobal);
    QVERIFY(savedUser);
    QVERIFY(!savedNew);
    QCOMPARE(Scratch::read(scratch.prog(QStringLiteral("GLOBSET.VZ"))), encodeGlobalSettings(common.GlobalSettings));
    QCOMPARE(Scratch::read(scratch.prog(QStringLiteral("SAM.VZ"))), encodeUserSettings(sam));
    // Only the two records remain, so the in-place saves left no temporary file.
    QCOMPARE(QDir(scratch.programDir()).entryList(QDir::Files),
             (QStringList{QStringLiteral("GLOBSET.VZ"), QStringLiteral("SAM.VZ")}));
    QCOMPARE(seams.messages.size(), 1); // only the new file's failure is told
}

// A missing program directory makes the save fail. With 0 the failure stays silent; with 1 one
// message is shown, titled by the bram traits and naming the path with native separators.
void TestSettings::userSettingsSaveFailure()
{
    Scratch scratch;
    ScriptedSeams seams;
    Common common(ProgramTraits::bram(), seams);
    common.setProgramDir(scratch.programDir() + QStringLiteral("/gone"));
    QVERIFY(!common.SaveUserSettings(QStringLiteral("TEACHER.VZ"), UserSettings(), 0));
    QVERIFY(seams.messages.isEmpty());
    QVERIFY(!common.SaveUserSettings(QStringLiteral("TEACHER.VZ"), UserSettings(), 1));
    QCOMPARE(seams.messages.size(), 1);
    QCOMPARE(seams.messages[0].title, QStringLiteral("Blendwise"));
    QCOMPARE(seams.messages[0].text,
             QStringLiteral("It was not possible to save the settings file\r\n")
                 + QDir::toNativeSeparators(common.ProgramDir() + QStringLiteral("/TEACHER.VZ")));
    // Names that are not user records are never written.
    common.setProgramDir(scratch.programDir());
    // Names that are not user record names are refused before anything is written, whether the
    // directory exists or not.
    QVERIFY(!common.SaveUserSettings(QStringLiteral("LOG.VZ"), UserSettings(), 0));
    QVERIFY(!common.SaveUserSettings(QStringLiteral("..\\EVIL.VZ"), UserSettings(), 0));
    QVERIFY(!QFile::exists(scratch.prog(QStringLiteral("LOG.VZ"))));
    QVERIFY(!QFile::exists(scratch.dir.path() + QStringLiteral("/EVIL.VZ")));
}

// FileSizeLimit(100) makes writes past 100 bytes fail, so the 313-byte global record cannot be
// saved while it is in scope.
void TestSettings::globalSettingsSaveFailureCancelsChanges()
{
    Scratch scratch;
    ScriptedSeams seams;
    Common common(ProgramTraits::bram(), seams);
    common.setProgramDir(scratch.programDir());
    const QByteArray original = distinctiveBytes(313);
    Scratch::write(scratch.prog(QStringLiteral("GLOBSET.VZ")), original);
    common.LoadGlobalSettings();
    const int16_t stored = common.GlobalSettings.FontWarningOff;
    common.GlobalSettings.FontWarningOff = int16_t(stored + 1);
    {
        FileSizeLimit limit(100);
        // A silent failure keeps the change in memory, so the caller may try again.
        QVERIFY(!common.SaveGlobalSettings(0));
        QCOMPARE(common.GlobalSettings.FontWarningOff, int16_t(stored + 1)); // silent: kept in memory
        QVERIFY(seams.messages.isEmpty());
        // A reported failure shows a message and reloads the record from disk, which throws the
        // in-memory change away, as the check after the block shows.
        QVERIFY(!common.SaveGlobalSettings(1));
    }
    QCOMPARE(seams.messages.size(), 1);
    QCOMPARE(seams.messages[0].title, QStringLiteral("Can't write"));
    QCOMPARE(seams.messages[0].text,
             QStringLiteral(
                 "It was not possible to save the details concerning tracking or usernames or the password.\r\n\r\n"
                 "Any changes you have made have been be cancelled."));
    QCOMPARE(common.GlobalSettings.FontWarningOff, stored); // reloaded from disk
    // The failed writes left the file whole and no temporary file behind.
    QCOMPARE(QDir(scratch.programDir()).entryList(QDir::Files), QStringList{QStringLiteral("GLOBSET.VZ")});
    QCOMPARE(Scratch::read(scratch.prog(QStringLiteral("GLOBSET.VZ"))), original);
}

// Both rows hand UnscrambleText eight as the length. The second row shows a one-character input
// still gives eight characters, and that its leading control character comes out as it went in.
void TestSettings::unscramble_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("plain");
    // Worked by hand from the key 23: each output is d - 32 - (key + 7i)
    // brought into 32..127, then the key becomes key + 7i + d.
    QTest::newRow("eight stored spaces are not spaces") << QString(8, u' ') << QStringLiteral("Bt?c 6EM");
    QTest::newRow("a control character passes through") << QStringLiteral("\x01")
                                                        << QStringLiteral("\x01"
                                                                          "3^\"?Udl");
}

// The stored text is unscrambled for eight characters and compared whole.
void TestSettings::unscramble()
{
    QFETCH(QString, stored);
    QFETCH(QString, plain);
    QCOMPARE(UnscrambleText(stored, 8), plain);
}

// The rows cover an empty password, inner spaces and the full eight characters.
void TestSettings::scrambleIsTheInverse_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("no password") << QString();
    QTest::newRow("letters and digits") << QStringLiteral("OWL42");
    QTest::newRow("eight characters") << QStringLiteral("ABCDEFGH");
    QTest::newRow("inner space kept") << QStringLiteral("MY PW");
}

// scrambleText must give a value, always eight characters long, that UnscrambleText turns back
// into the plain text.
void TestSettings::scrambleIsTheInverse()
{
    QFETCH(QString, plain);
    const std::optional<QString> stored = scrambleText(plain, 8);
    QVERIFY(stored);
    QCOMPARE(stored->size(), 8);
    QCOMPARE(UnscrambleText(*stored, 8), plain);
    // The stored form survives a trip through the record.
    GlobalSettings g;
    g.TeacherPassword = *stored;
    // The stored form is passed through encode and decode of a whole global record, so the record
    // must keep all eight scrambled characters as they are.
    QCOMPARE(UnscrambleText(decodeGlobalSettings(encodeGlobalSettings(g))->TeacherPassword, 8), plain);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
