#pragma once
// The learning run's outside world in the product: the HTTP helpers with the shared
// cookie jar, the clock, and the account's learned-answer database. Saving goes through
// the panel's robot when it has one, so its index follows the new rows at once.
#include "aid/learning_run.h"
#include "aid/robot.h"

#include <QPointer>

namespace kavro::aid {

class ProductLearningServices final : public LearningServices {
public:
    // robot may be null (no panel): the rows are then appended through a robot of its own.
    ProductLearningServices(RobotPaths paths, RobotRunner *robot);

    QCoro::Task<QString> Get(QString address) override;
    QCoro::Task<QString> Post(QString address, QString body) override;
    QDateTime Now() override;
    QString NewRowId() override;
    LastDay LastLearnedDay() override;
    bool CreateDatabase(QString *error) override;
    QCoro::Task<Saved> Save(QList<RobotRow> rows) override;

private:
    RobotPaths m_paths;
    QPointer<RobotRunner> m_robot;
};

} // namespace kavro::aid
