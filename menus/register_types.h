#pragma once
// Registers the menu types with the template type registry; once at start-up.
void registerMenuTypes();
void registerNewsMenuTypes();      // newsfeed panel and popup
void registerTutorialMenuTypes();  // tutorial page
