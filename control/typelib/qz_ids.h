/* Fixed identifiers of the QZTALLIX type library, its interfaces and its
   class, chosen once and never changed: hosts bind to them. This header is
   read by the IDL compiler (control/typelib/QZTALLIX.idl) and by the C++
   code of the COM server and its tests, so every target carries the same
   values. Each value is written without braces, as uuid() takes it. */
#ifndef QZ_TYPELIB_IDS_H
#define QZ_TYPELIB_IDS_H

/* Kept as written: the IDL compiler and the text form below read them so. */
/* clang-format off */
#define QZ_LIBID_QZTALLIX      01FBA212-D5EA-4C7C-834D-4396E95FB62D
#define QZ_IID_IQZPOS          4954AAC7-3D36-4173-B35C-2C3ACED70F12
#define QZ_DIID_IQZPOSEVENTS   282BD358-0FA5-4B14-8F12-DA30547FD571
#define QZ_CLSID_QZPOS         BBAE3460-ABC7-4189-8FDE-B11DF824EE7D
/* clang-format on */

/* Version of the type library and of both interfaces. */
#define QZ_TYPELIB_MAJOR 1
#define QZ_TYPELIB_MINOR 0

/* The class's ProgID: type-library name, a point, class name. */
#define QZ_PROGID "QZTALLIX.QZPOS"

#ifndef __WIDL__
/* The identifiers as text, in registry form ("{...}"). */
#define QZ_IDS_STR2_(x) #x
#define QZ_IDS_STR_(x) QZ_IDS_STR2_(x)
#define QZ_GUID_TEXT(id) "{" QZ_IDS_STR_(id) "}"
#endif

#endif
