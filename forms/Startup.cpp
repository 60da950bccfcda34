#include "Startup.h"

#include "Application.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

void CreateForms(TApplication &application)
{
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    application.CreateForm(Form3);
}
