/*
 * Tests the 3D Room sheet against a real server on a local port, with the theater and the voice
 * ear replaced by scripted ones. A click on start or stop goes through the view model to the
 * server, and the flushed sheet is then compared with the resulting state. The address tests
 * bypass the server and write the view model's fields directly. A second fixture starts the room
 * on a port that is already held, to reach the failure message.
 */
#include "spatial_room_sheet.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <cstdlib>

#include "sheet_parts.h"
#include "sheet_test_support.h"
#include "studio_button.h"
#include "symbol_icon.h"

namespace zorv::sheettest {
namespace {

// The colours expected by state: emerald for a running room's dot and for the start button, muted
// for an idle dot, crimson for the stop button.
const QColor kEmerald(0x10, 0xB9, 0x81);
const QColor kMuted(0x94, 0xA3, 0xB8);
const QColor kCrimson(0xEF, 0x44, 0x44);

// A loopback listener the test holds, so the room's start finds its port taken.
class HeldPort {
public:
    HeldPort() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and the system picks a free one; getsockname below then reports
        // which it chose.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_fd, 1);
        // Passed in as the buffer's size and overwritten with the length of the address returned.
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        // The socket API keeps ports in network byte order, so the number is converted before it
        // is handed to the server as a plain integer.
        m_port = ntohs(address.sin_port);
    }
    // Closing gives the port back, so the object has to live until the room's attempt to start is
    // over.
    ~HeldPort() { ::close(m_fd); }
    std::uint16_t port() const { return m_port; }

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

// A view model over the real 3D Room server on the given port (0: any free one).
struct RoomStudio {
    explicit RoomStudio(std::uint16_t port = 0) {
        // The application object has to exist before the Qt objects built after it.
        studiotest::application();
        StudioServices services;
        services.home = home.path();
        services.makeTheater = [] { return std::make_unique<studiotest::ScriptedTheater>(); };
        services.makeVoiceEar = [] { return std::make_unique<studiotest::ScriptedVoiceEar>(); };
        // With 0 each test gets whichever port is free, so a fixed number cannot collide with
        // another program.
        services.roomPort = port;
        vm = std::make_unique<ZorvaneViewModel>(std::make_unique<ZorvaneIndex>(std::nullopt), true,
                                                false, services);
    }
    // Background work is stopped while the view model is still whole. Members then go in reverse
    // order, the view model before the temporary home it was given.
    ~RoomStudio() { vm->shutdownBackgroundServices(); }

    TempHome home;
    std::unique_ptr<ZorvaneViewModel> vm;
};

class SpatialRoomSheetTest : public ::testing::Test {
protected:
    // The port is a parameter so that a derived fixture can start the same room on a port of its
    // choosing.
    explicit SpatialRoomSheetTest(std::uint16_t port = 0) : room(port) {}

    std::unique_ptr<SpatialRoomSheet> open() {
        auto sheet = std::make_unique<SpatialRoomSheet>(ctx);
        widgettest::host(*sheet, SpatialRoomSheet::kIdealSize);
        return sheet;
    }
    void click(QWidget& sheet, const QString& name) {
        child<QAbstractButton>(sheet, name).click();
        widgets::flushPendingUpdates(sheet);
    }
    QColor dot(QWidget& sheet) {
        // The dot publishes its colour as a dynamic property, so it can be read without sampling
        // pixels.
        return child(sheet, "spatialRoom.dot").property("colour").value<QColor>();
    }

    RoomStudio room;
    // Refers to the view model inside room, so it must stay declared after it.
    RegionContext ctx{*room.vm};
};

TEST_F(SpatialRoomSheetTest, IdleAndRunningShowTheirStatesOverTheRealServer) {
    auto sheet = open();
    EXPECT_EQ(dot(*sheet), kMuted);
    EXPECT_EQ(text(*sheet, "spatialRoom.status"), "Sala 3D en reposo (0% consumo)");
    EXPECT_TRUE(child(*sheet, "spatialRoom.allowLAN").isEnabled());
    EXPECT_FALSE(shown(*sheet, "spatialRoom.addressBlock"));
    EXPECT_FALSE(shown(*sheet, "spatialRoom.preview"));
    // The reference is kept across both clicks: the same button has to change its text, symbol and
    // tint, not be replaced by another.
    auto& startStop = child<QPushButton>(*sheet, "spatialRoom.startStop");
    EXPECT_EQ(startStop.text(), "Encender Sala 3D");
    EXPECT_EQ(startStop.property("symbol").toString(), "play.circle.fill");
    EXPECT_EQ(startStop.property("tint").value<QColor>(), kEmerald);

    click(*sheet, "spatialRoom.startStop");
    ASSERT_TRUE(room.vm->spatialServerRunning());
    EXPECT_EQ(dot(*sheet), kEmerald);
    EXPECT_EQ(text(*sheet, "spatialRoom.status"),
              "Sala 3D encendida y sincronizada con tu libro actual");
    EXPECT_FALSE(child(*sheet, "spatialRoom.allowLAN").isEnabled());
    ASSERT_TRUE(shown(*sheet, "spatialRoom.addressBlock"));
    const QString address = text(*sheet, "spatialRoom.address");
    EXPECT_TRUE(address.startsWith("http://127.0.0.1:")) << address.toStdString();
    // Port 0 was only the request; the address has to show the port the server was really given.
    EXPECT_NE(address, "http://127.0.0.1:0");
    // The address and its copy button share one centre line.
    QWidget& addressLabel = child(*sheet, "spatialRoom.address");
    const QRect addressBox = addressLabel.geometry();
    // The label may be no taller than its text needs at this width. If the row stretched it, the
    // centre lines could agree while the text sat off centre.
    EXPECT_LE(addressBox.height(), addressLabel.heightForWidth(addressBox.width()));
    const QRect copyBox = child(*sheet, "spatialRoom.copy").geometry();
    // Centres are whole pixels, so an odd and an even height can differ by one even when aligned.
    EXPECT_LE(std::abs(addressBox.center().y() - copyBox.center().y()), 1);
    EXPECT_TRUE(child<widgets::WrapLabel>(*sheet, "spatialRoom.address").isSelectable());
    EXPECT_EQ(startStop.text(), "Apagar Sala 3D");
    EXPECT_EQ(startStop.property("symbol").toString(), "stop.circle.fill");
    EXPECT_EQ(startStop.property("tint").value<QColor>(), kCrimson);
    EXPECT_TRUE(shown(*sheet, "spatialRoom.preview"));
    EXPECT_FALSE(shown(*sheet, "spatialRoom.failure"));

    click(*sheet, "spatialRoom.startStop");
    // Asks the server itself, not the view model's flag, so a room that merely looks switched off
    // would be noticed.
    EXPECT_FALSE(room.vm->spatialServer().isRunning());
    EXPECT_TRUE(child(*sheet, "spatialRoom.allowLAN").isEnabled());
    EXPECT_FALSE(shown(*sheet, "spatialRoom.addressBlock"));
}

TEST_F(SpatialRoomSheetTest, TheLanToggleWritesTheViewModelOnlyWhileIdle) {
    auto sheet = open();
    // No flush is needed here, because the check reads the view model and not the sheet.
    child<QCheckBox>(*sheet, "spatialRoom.allowLAN").click();
    EXPECT_TRUE(room.vm->spatialAllowLAN());
    child<QCheckBox>(*sheet, "spatialRoom.allowLAN").click();
    EXPECT_FALSE(room.vm->spatialAllowLAN());
    // Starting the room disables the checkbox, and click() does nothing on a disabled button, so
    // the setting stays false.
    click(*sheet, "spatialRoom.startStop");
    child<QCheckBox>(*sheet, "spatialRoom.allowLAN").click();  // disabled: no effect
    EXPECT_FALSE(room.vm->spatialAllowLAN());
}

TEST_F(SpatialRoomSheetTest, CopyPutsTheAddressOnTheClipboardForTheSheetsLife) {
    auto sheet = open();
    click(*sheet, "spatialRoom.startStop");
    // Other text is put there first, so a match afterwards can only come from the copy button.
    QGuiApplication::clipboard()->setText("something else");
    auto& copy = child<QPushButton>(*sheet, "spatialRoom.copy");
    EXPECT_EQ(copy.text(), "Copiar dirección");
    EXPECT_EQ(copy.property("symbol").toString(), "doc.on.doc");
    click(*sheet, "spatialRoom.copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), room.vm->spatialServerURL());
    EXPECT_EQ(copy.text(), "Copiado");
    EXPECT_EQ(copy.property("symbol").toString(), "checkmark");
    // Stops and restarts the room. The "Copiado" label belongs to the sheet and not to one run of
    // the server, so it stays.
    click(*sheet, "spatialRoom.startStop");
    click(*sheet, "spatialRoom.startStop");
    EXPECT_EQ(copy.text(), "Copiado");
    EXPECT_TRUE(sheet->copiedFeedback());

    // A second sheet over the same view model starts with the plain label, which shows that the
    // feedback is not stored in the view model.
    auto fresh = open();
    EXPECT_EQ(child<QPushButton>(*fresh, "spatialRoom.copy").text(), "Copiar dirección");
}

TEST_F(SpatialRoomSheetTest, PreviewOpensOnlyAStrictHttpAddress) {
    struct Case {
        const char* address;
        bool preview;
    };
    const Case cases[] = {{"http://127.0.0.1:8765", true},
                          {"http://192.168.1.20:8765", true},
                          {"not a url", false},
                          {"file:///etc/passwd", false},
                          {"javascript:alert(1)", false},
                          {"https://example.com", false},
                          {"http://", false}};
    auto sheet = open();
    std::vector<QUrl> opened;
    // Opened addresses land in a list, so the test can count them and no browser starts.
    sheet->setUrlOpener([&](const QUrl& url) { opened.push_back(url); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Both fields are set by hand and no server runs, which lets the sheet meet addresses a
        // real one would not report.
        room.vm->setSpatialServerRunning(true);
        room.vm->setSpatialServerURL(c.address);
        widgets::flushPendingUpdates(*sheet);
        EXPECT_EQ(shown(*sheet, "spatialRoom.preview"), c.preview);
        // A refused address is still shown as text; only the preview button disappears.
        EXPECT_TRUE(shown(*sheet, "spatialRoom.addressBlock"));
        EXPECT_EQ(text(*sheet, "spatialRoom.address"), c.address);
        opened.clear();
        // click() works on a hidden button too, so a refused address must not be opened even if
        // the click arrives.
        child<QPushButton>(*sheet, "spatialRoom.preview").click();
        if (c.preview) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0].toString(), QString(c.address));
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
}

TEST_F(SpatialRoomSheetTest, ALanguageSwitchChangesEveryTextButTheAddress) {
    auto sheet = open();
    click(*sheet, "spatialRoom.startStop");
    // Taken before the switch, since the port differs from run to run and cannot be written out.
    const QString address = text(*sheet, "spatialRoom.address");
    room.vm->toggleLanguage();
    widgets::flushPendingUpdates(*sheet);
    EXPECT_EQ(text(*sheet, "spatialRoom.title"), "3D Room for Spatial Headset");
    EXPECT_EQ(text(*sheet, "spatialRoom.subtitle"),
              "Off by default (0% idle usage). Switch it on only when you want to read in your "
              "spatial headset or browser.");
    EXPECT_EQ(text(*sheet, "spatialRoom.status"),
              "3D Room active and synced with your current book");
    EXPECT_EQ(text(*sheet, "spatialRoom.allowLAN.label"),
              "Allow access from your local Wi-Fi network (for headsets in the same room)");
    EXPECT_EQ(text(*sheet, "spatialRoom.copy"), "Copy address");
    EXPECT_EQ(text(*sheet, "spatialRoom.startStop"), "Turn Off 3D Room");
    EXPECT_EQ(text(*sheet, "spatialRoom.preview"), "Open preview");
    EXPECT_EQ(text(*sheet, "spatialRoom.address"), address);
    // Stopping the room after the switch brings up the idle texts, so both states are checked in
    // English.
    click(*sheet, "spatialRoom.startStop");
    EXPECT_EQ(text(*sheet, "spatialRoom.status"), "3D Room idle (0% usage)");
    EXPECT_EQ(text(*sheet, "spatialRoom.startStop"), "Start 3D Room");
}

TEST_F(SpatialRoomSheetTest, TextsScaleAndTheHeaderSymbolsStayFixed) {
    auto sheet = open();
    click(*sheet, "spatialRoom.startStop");
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        room.vm->setUiScale(scale);
        widgets::flushPendingUpdates(*sheet);
        // Exact comparison is fine here because 2.0 comes straight from the list and is not
        // computed.
        const bool doubled = scale == 2.0;
        EXPECT_EQ(pixels(*sheet, "spatialRoom.title"), doubled ? 38 : 19);
        EXPECT_EQ(pixels(*sheet, "spatialRoom.subtitle"), doubled ? 27 : 14);
        EXPECT_EQ(pixels(*sheet, "spatialRoom.status"), doubled ? 27 : 14);
        EXPECT_EQ(pixels(*sheet, "spatialRoom.allowLAN.label"), doubled ? 27 : 14);
        EXPECT_EQ(pixels(*sheet, "spatialRoom.address"), doubled ? 27 : 14);
        EXPECT_EQ(pixels(*sheet, "spatialRoom.startStop"), doubled ? 27 : 14);
        // 13 and 25 fit a size of 12.5 rounded after scaling, as 14 and 27 above fit 13.5.
        EXPECT_EQ(pixels(*sheet, "spatialRoom.copy"), doubled ? 25 : 13);
        // The header symbol and the close button are expected at the same size in both rounds.
        EXPECT_EQ(child<widgets::SymbolIcon>(*sheet, "spatialRoom.symbol").pixelSize(), 28);
        EXPECT_EQ(pixels(*sheet, "spatialRoom.close"), 20);
    }
}

class SpatialRoomBusyPortTest : public SpatialRoomSheetTest {
protected:
    SpatialRoomBusyPortTest() : SpatialRoomSheetTest(held.port()) {}
    // Static because the base class is constructed before the members of this one: an ordinary
    // member's port would be read before it was set. It also keeps the port taken for the whole
    // run.
    static inline HeldPort held;
};

TEST_F(SpatialRoomBusyPortTest, ATakenPortShowsTheMessageAndTheSheetStaysIdle) {
    auto sheet = open();
    click(*sheet, "spatialRoom.startStop");
    EXPECT_FALSE(room.vm->spatialServerRunning());
    // The failure is reported twice, in the view model's banner and in the sheet's own message
    // below, and both must carry the same text.
    EXPECT_EQ(room.vm->statusBanner(), "No se pudo encender la Sala 3D en este puerto.");
    // A failed start leaves the idle look, with the muted dot and the start label, so the reader
    // can try again.
    EXPECT_EQ(dot(*sheet), kMuted);
    EXPECT_EQ(text(*sheet, "spatialRoom.startStop"), "Encender Sala 3D");
    ASSERT_TRUE(shown(*sheet, "spatialRoom.failure"));
    EXPECT_EQ(text(*sheet, "spatialRoom.failure.text"),
              "No se pudo encender la Sala 3D en este puerto.");
}

}  // namespace
}  // namespace zorv::sheettest
