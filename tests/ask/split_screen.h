#pragma once

// Splits the X server's one screen into two monitors side by side, left and
// right halves, the left one primary, so a test sees two screens. Made
// before the QApplication (which reads the monitors at start-up), kept until
// the end: the monitors go when this connection closes.
//
// The RandR 1.5 requests are sent raw, so no RandR development files are
// needed: RRSetMonitor with a monitor of no outputs (the left one takes the
// screen's output, as "xrandr --setmonitor" would).

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace wexa::test {

class SplitScreen {
public:
    SplitScreen()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        const char* name = "RANDR";
        xcb_query_extension_reply_t* extension = xcb_query_extension_reply(
            m_connection, xcb_query_extension(m_connection, uint16_t(std::strlen(name)), name), nullptr);
        if (!extension || !extension->present) {
            std::free(extension);
            return;
        }
        m_opcode = extension->major_opcode;
        std::free(extension);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint16_t width = screen->width_in_pixels;
        const uint16_t height = screen->height_in_pixels;

        // RRQueryVersion 1.5 (minor opcode 0).
        std::free(request({ 0, 1, 5 }, false));
        // RRGetScreenResources (8): the first output follows the CRTCs.
        auto* resources = static_cast<uint32_t*>(request({ 8u << 8, m_root }, false));
        if (!resources)
            return;
        const uint16_t crtcs = reinterpret_cast<uint16_t*>(resources)[8];
        const uint32_t output = resources[8 + crtcs];
        std::free(resources);

        m_split = setMonitor("LEFT", 0, width / 2, height, true, output)
            && setMonitor("RIGHT", int16_t(width / 2), uint16_t(width - width / 2), height, false, 0);
        xcb_flush(m_connection);
    }
    ~SplitScreen() { xcb_disconnect(m_connection); }

    SplitScreen(const SplitScreen&) = delete;
    SplitScreen& operator=(const SplitScreen&) = delete;

    bool isSplit() const { return m_split; }

private:
    // Sends one request of the extension (words[0] holds the minor opcode in
    // its second byte); the reply, or nothing for a request without one.
    void* request(std::vector<uint32_t> words, bool isVoid)
    {
        auto* bytes = reinterpret_cast<uint8_t*>(words.data());
        bytes[0] = m_opcode;
        reinterpret_cast<uint16_t*>(bytes)[1] = uint16_t(words.size());
        iovec vector[3];
        vector[2].iov_base = words.data();
        vector[2].iov_len = words.size() * 4;
        xcb_protocol_request_t protocol {};
        protocol.count = 1;
        protocol.isvoid = isVoid;
        const unsigned sequence = xcb_send_request(
            m_connection, XCB_REQUEST_RAW | (isVoid ? XCB_REQUEST_CHECKED : 0), vector + 2, &protocol);
        xcb_generic_error_t* error = nullptr;
        if (isVoid) {
            error = xcb_request_check(m_connection, xcb_void_cookie_t { sequence });
            m_failed = m_failed || error;
            std::free(error);
            return nullptr;
        }
        void* reply = xcb_wait_for_reply(m_connection, sequence, &error);
        std::free(error);
        return reply;
    }

    bool setMonitor(
        const char* name, int16_t x, uint16_t width, uint16_t height, bool primary, uint32_t output)
    {
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        if (!atom)
            return false;
        const uint32_t outputs = output ? 1 : 0;
        // RRSetMonitor (43): window, then the monitor: name, primary,
        // automatic, output count, x, y, width, height, millimetres.
        std::vector<uint32_t> words { 43u << 8, m_root, atom->atom,
            uint32_t(primary ? 1 : 0) | (outputs << 16), uint32_t(uint16_t(x)),
            uint32_t(width) | (uint32_t(height) << 16), uint32_t(width / 4), uint32_t(height / 4) };
        std::free(atom);
        if (output)
            words.push_back(output);
        request(words, true);
        return !m_failed;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    uint8_t m_opcode = 0;
    bool m_failed = false;
    bool m_split = false;
};

} // namespace wexa::test
