#pragma once

// Puts the page layouts where the screens that will use them are still
// placeholders: the list pages on the dashboard with the add button, and
// the launch page in the signed-out frame with the logo and update button.
// For looking at the layouts only.
void registerLayoutDemo();
