// The two flight timers against a pseudo-terminal that plays the device
// from the master side.
#include "devices/FlightTimer.h"
#include "PtyDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// The wizard's event loop: port events from the listener, silence after
// SilenceMs, until an outcome other than waiting.
CFlightTimerTransfer::Outcome RunTransfer(CFlightTimerTransfer& transfer, CKxSerialPort& port, bool gpsWanted,
                                          bool barogram = false)
{
    // The listener may call back from another thread, so the queue is touched only under this
    // mutex.
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::pair<int, int>> events;
    // Started before the read command goes out, so that the first bytes of a quick answer are not
    // missed. The callback only queues the event; the transfer itself is driven by the loop below.
    port.StartListener([&](int event, int error) {
        std::lock_guard<std::mutex> lock(mutex);
        events.emplace_back(event, error);
        cv.notify_all();
    });
    if (!transfer.StartReadFlights(barogram))
        return CFlightTimerTransfer::Outcome::Nothing;
    for (;;)
    {
        std::unique_lock<std::mutex> lock(mutex);
        CFlightTimerTransfer::Outcome outcome;
        // Each round starts a new wait, so SilenceMs counts from the last handled event and not
        // from the start of the transfer. The predicate keeps a spurious wake-up from passing as
        // silence.
        if (!cv.wait_for(lock, std::chrono::milliseconds(CFlightTimerTransfer::SilenceMs),
                         [&] { return !events.empty(); }))
        {
            // Unlocked before the transfer is called, here and in the other branch, so that the
            // listener can go on queueing events while the transfer works.
            lock.unlock();
            outcome = transfer.OnSilence();
        }
        else
        {
            const auto [event, error] = events.front();
            events.pop_front();
            lock.unlock();
            outcome = transfer.OnPortEvent(event, error, gpsWanted);
        }
        // These three outcomes mean that the transfer goes on. Any other one, such as ShowFlights,
        // NoFlights, ReadError or PortError, is final.
        if (outcome != CFlightTimerTransfer::Outcome::Waiting && outcome != CFlightTimerTransfer::Outcome::Nothing &&
            outcome != CFlightTimerTransfer::Outcome::ReadingGps)
        {
            // The callback refers to the queue, mutex and condition variable of this call, so it
            // has to stop before they go out of scope.
            port.StopListener();
            return outcome;
        }
    }
}

// The date is part of the text because several flights run past midnight, where the time alone
// would hide a wrong day.
std::string Hm(const COleDateTime& t) { return std::string(t.Format("%d.%m.%Y %H:%M").utf8_str()); }

class FlightTimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A loaded test machine may need longer than the device would: a
        // device thread can wait a few hundred milliseconds for the processor.
        CFlightTimerTransfer::ReplyWaitMs = 400;
        CFlightTimerTransfer::SilenceMs = 1500;
    }
    void TearDown() override
    {
        // The waits are static members shared by all transfers, so the longer values must not stay
        // for tests outside this fixture.
        CFlightTimerTransfer::ReplyWaitMs = 50;
        CFlightTimerTransfer::SilenceMs = 250;
    }
};

// A flight over midnight: off block 23:55, take-off 23:59, landing 00:15, on block 00:19. Only one
// date is given, so the last two times must move to the next day. The arrival "----" names no
// airfield.
const char* const kMacScanFlight =
    "DATA_0001DOF=01.02.2010;TA1=235500;TO=235900;LA=001500;TA2=001900;LATI=5001.998N;LONGI=00834.236E;LDG=1;"
    "ICAO_LDG=----;BLK=24;\r\n";
// A transmission's start followed by its body.
std::string Opened(const char* body)
{
    std::string text("[DATA]\r\n");
    text.append(body);
    return text;
}
} // namespace

TEST_F(FlightTimerTest, MacScanIdentification)
{
    struct Case
    {
        std::string reply;
        bool identified;
        const char* name;
    };
    // The length counts the closing CR LF: 19 bytes are accepted, 20 and 5 are not. The underscore
    // of the reply becomes a blank in the device name. The empty reply plays a device that does
    // not answer.
    const Case cases[] = {
        {"FT_1234\r\n", true, "FT 1234"},
        {"FT_12345678901234\r\n", true, "FT 12345678901234"}, // 19 bytes
        {"FT_123456789012345\r\n", false, ""}, // 20 bytes
        {"FT_1234", false, ""}, // no CR LF
        {"FTC\r\n", false, ""}, // 5 bytes
        {"", false, ""},
    };
    for (const Case& c : cases)
    {
        // Called for each byte the port sends. Anything but the query 'Q' goes unanswered.
        PtyDevice device([&](PtyDevice& d, char byte) {
            if (byte == 'Q')
                d.Send(c.reply);
        });
        CKxSerialPort port;
        ASSERT_EQ(port.Open(device.Path()), 0);
        CFlightTimerTransfer transfer(CFlightTimerTransfer::MacScan, port);
        EXPECT_EQ(transfer.Identify(), c.identified) << c.reply;
        // Checked for the refused replies too: the speed is set before the answer is known.
        EXPECT_EQ(device.Baud(), 38400);
        if (c.identified)
        {
            EXPECT_EQ(transfer.GetDeviceName(), c.name);
        }
    }
}

TEST_F(FlightTimerTest, MacScanFlightsAndGpsData)
{
    // One letter asks for one thing: 'Q' the identity, 'R' the flights, 'L' the GPS data. The
    // pieces cut the stream in the middle of a tag, so the transfer has to join what arrives
    // before it looks for the end.
    PtyDevice device([](PtyDevice& d, char byte) {
        if (byte == 'Q')
            d.Send("FT_1\r\n");
        else if (byte == 'R')
            // The end tag split after "[/DA"; a garbled record and one with a
            // bad date are dropped; a record ending without ";" keeps 0 landings.
            d.SendPieces({"[DATA]\r\n", kMacScanFlight,
                          "DATA_0002DOF=02.02.2010;TO=100000;TA2=110000;LDG=2;ICAO_LDG=EDDF;\r\n"
                          "DATA_0003DOF=3.x.2010;TO=100000;TA2=110000;\r\n"
                          "DATA_0004garbage\r\nnoise\r\n"
                          "DATA_0005DOF=03.02.2010;TO=120000;TA2=130000;LDG=1\r\n[/DA",
                          "TA]"});
        else if (byte == 'L')
            d.SendPieces({"[DATA]\r\nINDEX=0001DOF=01.02.2010;LOG_TIME=235700;LATI=5002.000N;LONGI=00835.000E;"
                          "SPEED=60;ALTI=400;\r\n",
                          "INDEX=0002DOF=02.02.2010;LOG_TIME=000500;LATI=5010.000N;LONGI=00840.000E;SPEED=90;ALTI=900;"
                          "\r\nINDEX=0003DOF=05.05.2010;LOG_TIME=000500;LATI=5010.000N;LONGI=00840.000E;\r\n"});
    });
    CKxSerialPort port;
    ASSERT_EQ(port.Open(device.Path()), 0);
    CFlightTimerTransfer transfer(CFlightTimerTransfer::MacScan, port);
    ASSERT_TRUE(transfer.Identify());
    // The GPS transmission may simply stop: silence ends it.
    EXPECT_EQ(RunTransfer(transfer, port, true), CFlightTimerTransfer::Outcome::ShowFlights);
    const auto& flights = transfer.GetFlights();
    // Five records were sent; 0001, 0002 and 0005 are left, in the order in which they came.
    ASSERT_EQ(flights.size(), 3u);
    const auto& first = *flights[0];
    EXPECT_EQ(Hm(first.GetOffBlockTime()), "01.02.2010 23:55");
    EXPECT_EQ(Hm(first.GetTakeOffTime()), "01.02.2010 23:59");
    EXPECT_EQ(Hm(first.GetLandingTime()), "02.02.2010 00:15");
    EXPECT_EQ(Hm(first.GetOnBlockTime()), "02.02.2010 00:19");
    // 5001.998N is 50 degrees and 1.998 minutes: 50 + 1.998 / 60 = 50.0333.
    EXPECT_NEAR(first.GetDepartureAirfield().GetLatitude(), 50.0333, 0.001);
    // Arrival "----": the last fix.
    ASSERT_EQ(first.GetPositionCount(), 2);
    // The fix of 00:05 on the second day lies between take-off and landing, and 5010.000N is 50 +
    // 10 / 60 = 50.1667. The fix dated 05.05.2010 is not among this flight's positions.
    EXPECT_NEAR(first.GetArrivalAirfield().GetLatitude(), 50.1667, 0.001);
    EXPECT_EQ(first.GetPositions()[1]->GetSpeed(), 90);
    const auto& second = *flights[1];
    EXPECT_EQ(Hm(second.GetOffBlockTime()), "02.02.2010 10:00"); // no TA1: the take-off time
    EXPECT_EQ(Hm(second.GetLandingTime()), "02.02.2010 11:00"); // no LA: the on-block time
    EXPECT_EQ(second.GetLandings(), 2);
    EXPECT_EQ(second.GetArrivalAirfield().GetName(), "EDDF");
    EXPECT_EQ(flights[2]->GetLandings(), 0);
    // Proves the order of the commands: the GPS data is asked for once, after the flights, and
    // nothing is sent when it ends.
    EXPECT_EQ(device.Received(), "QRL");
}

TEST_F(FlightTimerTest, TransfersThatFail)
{
    // The answer function plays the device after the read command; identification works in every
    // case, so the outcome comes from the transfer alone.
    struct Case
    {
        const char* name;
        std::function<void(PtyDevice&)> answer;
        CFlightTimerTransfer::Outcome outcome;
    };
    const Case cases[] = {
        {"silent before the end tag", [](PtyDevice& d) { d.Send(Opened(kMacScanFlight)); },
         CFlightTimerTransfer::Outcome::ReadError},
        {"no valid flight", [](PtyDevice& d) { d.Send("[DATA]\r\nDATA_0001DOF=x;\r\n[/DATA]"); },
         CFlightTimerTransfer::Outcome::NoFlights},
        {"unplugged mid-transfer",
         [](PtyDevice& d) {
             d.Send(Opened(kMacScanFlight));
             // Gives the flight time to arrive before the line goes dead, so the port fails in the
             // middle of a transfer and not before it.
             std::this_thread::sleep_for(std::chrono::milliseconds(50));
             d.CloseMaster();
         },
         CFlightTimerTransfer::Outcome::PortError},
        {"a line without end",
         [](PtyDevice& d) {
             d.Send("[DATA]\r\nDATA_0001");
             // Twenty chunks make 81920 bytes without a line end. The unfinished line must end in
             // an error and not in a flight.
             const std::string chunk(4096, 'x');
             for (int i = 0; i < 20; ++i)
                 d.Send(chunk);
         },
         CFlightTimerTransfer::Outcome::ReadError},
    };
    for (const Case& c : cases)
    {
        PtyDevice device([&](PtyDevice& d, char byte) {
            if (byte == 'Q')
                d.Send("FT_1\r\n");
            else if (byte == 'R')
                c.answer(d);
        });
        CKxSerialPort port;
        ASSERT_EQ(port.Open(device.Path()), 0);
        CFlightTimerTransfer transfer(CFlightTimerTransfer::MacScan, port);
        ASSERT_TRUE(transfer.Identify()) << c.name;
        EXPECT_EQ(RunTransfer(transfer, port, false), c.outcome) << c.name;
        // Holds even where a complete valid record had arrived: a failed transfer hands out no
        // partial list, and its state is back at 0.
        EXPECT_TRUE(transfer.GetFlights().empty()) << c.name;
        EXPECT_EQ(transfer.GetTransferState(), 0) << c.name;
    }
}

TEST_F(FlightTimerTest, OskarIdentificationAndSpeedSwitch)
{
    // The three flags say at which speeds the device gives its identity and whether it confirms
    // the change of speed. For a refused identity readBaud is not compared, since no read command
    // follows.
    struct Case
    {
        const char* name;
        bool answers9600, answers57600, acks;
        const char* identity;
        bool identified;
        int readBaud; // the line speed when the read command arrives
    };
    // In the third case the port has gone to 57600, gets no ACK and returns to 9600, where the
    // flights are then read. The last two show that the identity is compared with regard to case
    // and that three fields are too few.
    const Case cases[] = {
        {"both speeds, switch works", true, true, true, "OSKAR\tOSK-7\tv2\t1", true, 57600},
        {"only at 57600", false, true, true, "OSKAR\tOSK-7\tv2\t1", true, 57600},
        {"ACK missing: back to 9600", true, true, false, "OSKAR\tOSK-7\tv2\t1", true, 9600},
        {"lower case", true, true, true, "oskar\tOSK-7\tv2\t1", false, 0},
        {"three fields", true, true, true, "OSKAR\tOSK-7\tv2", false, 0},
    };
    for (const Case& c : cases)
    {
        int readBaud = 0;
        // The byte 0x05 has two meanings. After a 0x10 it asks whether the new speed works, and
        // the answer is an ACK or nothing; otherwise it asks for the identity. The flag is cleared
        // on use, so only the first 0x05 after the switch counts as the check.
        bool switched = false;
        PtyDevice device([&](PtyDevice& d, char byte) {
            const int baud = d.Baud();
            if (byte == 0x05)
            {
                if (switched)
                {
                    switched = false;
                    if (c.acks)
                        d.Send("\x06");
                    return;
                }
                // The device knows the speed the port has set and stays silent at one it does not
                // support, which makes the transfer try the other.
                if ((baud == 9600 && c.answers9600) || (baud == 57600 && c.answers57600))
                    d.Send(std::string(c.identity) + "\r\n\x03");
            }
            else if (byte == 0x10)
                switched = true;
            else if (byte == 0x01)
            {
                readBaud = baud;
                d.Send("D-EABC\t31.12.13\t23:40\t00:25\tx\tx\tx\tEDDF\t----\t3\r\n\x03");
            }
        });
        CKxSerialPort port;
        ASSERT_EQ(port.Open(device.Path()), 0);
        CFlightTimerTransfer transfer(CFlightTimerTransfer::Oskar, port);
        // The device reports only take-off and landing. The offsets give the block times: 23:40
        // less 5 minutes is 23:35, and 00:25 plus 10 is 00:35, on the day after 31.12.2013 because
        // the landing is earlier than the take-off.
        transfer.SetTimeOffsets(5, 10);
        ASSERT_EQ(transfer.Identify(), c.identified) << c.name;
        if (!c.identified)
            continue;
        EXPECT_EQ(transfer.GetDeviceName(), "OSK-7");
        ASSERT_EQ(RunTransfer(transfer, port, false), CFlightTimerTransfer::Outcome::ShowFlights) << c.name;
        EXPECT_EQ(readBaud, c.readBaud) << c.name;
        ASSERT_EQ(transfer.GetFlights().size(), 1u);
        const auto& flight = *transfer.GetFlights()[0];
        EXPECT_EQ(Hm(flight.GetOffBlockTime()), "31.12.2013 23:35");
        EXPECT_EQ(Hm(flight.GetLandingTime()), "01.01.2014 00:25");
        EXPECT_EQ(Hm(flight.GetOnBlockTime()), "01.01.2014 00:35");
        EXPECT_EQ(flight.GetLandings(), 3);
        EXPECT_EQ(flight.GetTailNumber(), "D-EABC");
        EXPECT_EQ(flight.GetDepartureAirfield().GetName(), "EDDF");
        EXPECT_TRUE(flight.GetArrivalAirfield().GetName().empty());
        // EOT after the ETX.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The pause above lets the device thread read the last byte before it is looked at.
        EXPECT_EQ(device.Received().back(), '\x04') << c.name;
    }
}

TEST_F(FlightTimerTest, OskarLinesAndBarogram)
{
    PtyDevice device([](PtyDevice& d, char byte) {
        // Answers at 9600 only: the speed switch falls back.
        if (byte == 0x05 && d.Baud() == 9600)
            d.Send("OSKAR\tO1\tv\t1\r\n\x03");
        else if (byte == 0x02)
        {
            std::string data = "x\t100\r\n"; // before any flight: dropped
            data += "D-1\t01.05.24\t10:00\t11:00\tx\tx\tx\t----\t----\t1\r\n";
            // Two fields are an altitude for the flight before them. The third value is not a
            // number and is dropped, so D-1 keeps 500 and 620.
            data += "0\t500\r\n1\t620\r\n2\tabc\r\n";
            data += "D-2\t01.05.24\t\t11:00\tx\tx\tx\t----\t----\t1\r\n"; // empty field: nine fields
            data += "9\tD-3\t02.05.24\t12:00\t13:00\tx\tx\tx\t----\t----\t2\r\n"; // eleven fields
            data += "0\t700\r\n";
            std::string chunked = data + "\x03";
            // Exactly 100-byte blocks, then the rest.
            for (size_t at = 0; at < chunked.size(); at += 100)
                d.Send(chunked.substr(at, 100));
        }
    });
    CKxSerialPort port;
    ASSERT_EQ(port.Open(device.Path()), 0);
    CFlightTimerTransfer transfer(CFlightTimerTransfer::Oskar, port);
    ASSERT_TRUE(transfer.Identify());
    // The last argument asks for the barogram, which sends 0x02 in place of the 0x01 of the plain
    // read. This device answers no other read command.
    ASSERT_EQ(RunTransfer(transfer, port, false, true), CFlightTimerTransfer::Outcome::ShowFlights);
    const auto& flights = transfer.GetFlights();
    ASSERT_EQ(flights.size(), 2u);
    EXPECT_EQ(flights[0]->GetAltitudes(), (std::vector<int>{500, 620}));
    EXPECT_EQ(flights[1]->GetTailNumber(), "D-3");
    // The altitude belongs to D-3 alone: the dropped D-2 line leaves no flight behind, and the
    // values of D-1 are not carried over.
    EXPECT_EQ(flights[1]->GetAltitudes(), (std::vector<int>{700}));
}
