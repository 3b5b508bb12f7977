#include "shell/DDDlgCapturedCityPersonnel.h"

#include <utility>

CDDDlgCapturedCityPersonnel::CDDDlgCapturedCityPersonnel(CPerson* pPerson, std::vector<std::u16string> options)
    : CDDDialog(CPt2i(POSITION_X, POSITION_Y), DDDLG_TYPE_CAPTURED_CITY_PERSONNEL, false), m_pPerson(pPerson),
      m_Options(std::move(options))
{
}
