/*
 * Resource identifier of the program icon that LoadProgramIcons loads.
 */
#pragma once

#define IDI_ORVANTA 1
