// The About page: who makes the plug-in, its version and edition, where to find updates and
// support (each address with a button that copies it), the download time-out and the debugger.

#include "ui/settings_window/column_sets.h"
#include "ui/settings_window/drawn_controls.h"
#include "ui/settings_window/frame_context.h"

#include "core/core.h"

namespace {

// One entry per address row of the second column. The text is both the string shown and what a
// click copies to the clipboard. newLineBefore adds a blank line before the row, which keeps the
// support addresses level with the third group of column 0.
struct AboutLink {
    const char* text;
    // Dear ImGui shows only the part before "##" and uses the whole string as the ID, so all five
    // buttons read "Copy" yet stay distinct.
    const char* copyId; // the visible label is "Copy"
    const char* hoverText;
    bool newLineBefore;
};

// The product's own addresses.
const AboutLink aboutLinks[] = {
    {"https://cirelumo.example/", "Copy##CirelumoUrl", "Click to copy the Cirelumo url", false},
    {"https://cirelumo.example/updates", "Copy##UpdatesUrl", "Click to copy the Updates url",
     false},
    {"https://cirelumo.example/support", "Copy##SupportCenter",
     "Click to copy the support center url", true},
    {"support@cirelumo.example", "Copy##SupportEmail", "Click to copy the support email", false},
    {"https://cirelumo.example/forum", "Copy##Forum", "Click to copy the forum url", false},
};

// drawCombo gets the count from std::size, so an entry added here needs no other change to the
// call.
const char* const timeoutItems[] = {"5 Seconds",  "10 Seconds", "20 Seconds", "30 Seconds",
                                    "40 Seconds", "50 Seconds", "60 Seconds"};

// Groups of column 0, each at font scale 1.2 with a new line between groups.
const char* const firstColumnGroups[][3] = {
    {"By", "Version", "Edition"},
    {"Cirelumo", "Updates", nullptr},
    {"Support Center", "Email", "Forum"},
};

// Always leaves the scale at 1.0 afterwards, so a caller that wants another scale for the next
// item must set it again, as drawSecondColumn does for the Copy button.
void drawLargeText(const char* text, float scale) {
    ImGui::SetWindowFontScale(scale);
    drawText(text);
    ImGui::SetWindowFontScale(1.0f);
}

// The groups line up with drawSecondColumn. "By, Version, Edition" face the name, the version tag
// and the edition. The NewLine before the second group matches the NewLine after the edition, and
// the one before the third group matches newLineBefore on the support center link. The nullptr
// slot pads the two-entry group to the array's width of three and is skipped.
void drawFirstColumn() {
    bool first = true;
    for (const auto& group : firstColumnGroups) {
        if (!first) {
            ImGui::NewLine();
        }
        first = false;
        ImGui::SetWindowFontScale(1.2f);
        for (const char* text : group) {
            if (text) {
                drawText(text);
            }
        }
        ImGui::SetWindowFontScale(1.0f);
    }
}

void drawSecondColumn(const FrameContext& frame) {
    ImGui::SetWindowFontScale(1.2f);
    drawText("Quorvane");
    drawText(pluginVersionTag);
    drawText(productEditionWord());
    ImGui::SetWindowFontScale(1.0f);
    ImGui::NewLine();
    for (const AboutLink& link : aboutLinks) {
        if (link.newLineBefore) {
            ImGui::NewLine();
        }
        drawLargeText(link.text, 1.2f);
        ImGui::SameLine();
        ImGui::SetWindowFontScale(0.8f);
        // The button is drawn at 0.8 scale on the same line as its address. The scale returns to
        // 1.0 before the click and hover results are handled.
        const ButtonResult copy = drawButton(link.copyId);
        ImGui::SetWindowFontScale(1.0f);
        if (copy.clicked) {
            ImGui::SetClipboardText(link.text);
        }
        if (copy.hovered) {
            drawHoverText(frame.hover, link.hoverText);
        }
    }
}

} // namespace

void drawAboutPage(const FrameContext& frame) {
    uiState.pageTitle = "About";
    ImGui::NewLine();
    drawLargeText("Cirelumo", 1.5f);
    ImGui::NewLine();
    ImGui::NewLine();

    // The first column gets a seventh of the child width; a 700 px child, for example, gives 100
    // px. Columns(1) below ends the two-column layout before the controls that span the page.
    beginColumns("AboutColumns", 2, {frame.layout.childWidth / 7.0f});
    drawFirstColumn();
    ImGui::NextColumn();
    drawSecondColumn(frame);
    ImGui::Columns(1);
    ImGui::NewLine();

    ImGui::SetWindowFontScale(1.2f);
    drawText("Connection Timeout");
    ImGui::SameLine();
    // The combo is a tenth of the child width. Its label starts with "##", so only the text drawn
    // before it on the same line is visible.
    ImGui::SetNextItemWidth(frame.layout.childWidth / 10.0f);
    drawCombo("##SELECTED_CONNECTION_TIMEOUTSequence", frame.settings.SELECTED_CONNECTION_TIMEOUT,
              timeoutItems, static_cast<int>(std::size(timeoutItems)),
              "Determine connection to server and weather downloads timeout", frame.hover);
    ImGui::SetWindowFontScale(1.0f);

    ImGui::NewLine();
    ImGui::SetWindowFontScale(1.2f);
    drawText("Enable Debugger");
    ImGui::SameLine();
    drawCheckBox("##TO Enable Debugger", frame.settings.enableTheDebugger);
    ImGui::AlignTextToFramePadding();
    ImGui::SetWindowFontScale(1.0f);
    // The hover text attaches to the checkbox, because AlignTextToFramePadding submits no item of
    // its own.
    hoverTextOfLastItem(frame.hover,
                        "In case you have any issues, enable this, once you found the Issue, close "
                        "X-Plane and send the files, this will decrease Performance!");
}
