export function DashboardPage() {
  return <div />;
}

export default DashboardPage;
