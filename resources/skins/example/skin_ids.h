/* Resource numbers of a Numbra skin library. The game finds every resource by these
   numbers; the names are the ones the region editor writes into its script. */
#ifndef NBSKIN_SKIN_IDS_H
#define NBSKIN_SKIN_IDS_H

/* STRINGTABLE */
#define rc_Skin_Name            100 /* display name, required */
#define rc_Skin_RightsNote      101 /* rights note, optional */

/* RCDATA */
#define rc_Skin_ColorKeys       100 /* 129 keys, 16 bit each: 258 bytes */
#define rc_Skin_ElementRects    101 /* 129 rectangles x, y, w, h (16 bit): 1032 bytes */
#define rc_Skin_FieldTextRects  102 /* 81 rectangles: 648 bytes, optional */
#define rc_Skin_LcdLayout       103 /* 12 positions, 14 glyphs, 5 colours: 228 bytes */
#define rc_Skin_Indicators      104 /* 30 rectangles: 240 bytes */
#define rc_Skin_WndMaskAdd      105 /* polygons forming the window, optional */
#define rc_Skin_WndMaskSub      106 /* polygons cut out of it, optional */

/* BITMAP */
#define rc_Skin_NormState       100 /* the window, every element in its normal state */
#define rc_Skin_ExtState        101 /* the same in the extended state, with LCD glyphs and indicator pictures */
#define rc_Skin_ActionMask      102 /* hit mask: red component = key of the element */

#endif
